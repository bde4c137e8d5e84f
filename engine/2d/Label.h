#pragma once
// A node that shows text: UTF-8, anti-aliased through FreeType, wrapped and aligned in its
// dimensions when they are set. Its content size is the text's size (or the dimensions).
// A font that cannot be loaded is logged; the label then draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "renderer/TrianglesCommand.h"

namespace cocos2d {

class FontFace;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // A family name for fontconfig ("" or an unknown family gives the default sans); a
    // name ending in .ttf/.otf/.ttc is taken as a font file.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A font file looked up along the search paths.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* create();
    ~Label() override;

    std::string getDescription() const override;

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }
    // Characters, not bytes.
    size_t getStringLength() const { return _codePoints.size(); }

    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _fontName; }
    void setTTFFontFile(const std::string& fontFile);
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _fontSize; }
    bool hasFont() const { return _font != nullptr; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    // A width above 0 wraps lines at it; a height above 0 fixes the height. Text outside
    // the dimensions is clipped.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setAlignment(TextHAlignment h, TextVAlignment v);

    // Pixels from the top of one line to the next; 0 without a font.
    float getLineHeight() const;
    // The x advance of the first `count` characters of the first line (caret placement).
    float getStringAdvance(size_t count) const;

    // Draws only the part of the text inside `rect` (content space), as a box shows the
    // visible stretch of a scrolled line.
    void setClippingRect(const Rect& rect) {
        _clip = rect;
        _clipping = true;
    }
    void clearClippingRect() { _clipping = false; }
    bool isClipping() const { return _clipping; }
    const Rect& getClippingRect() const { return _clip; }

    // The rendered text (white, coverage in alpha); null while there is nothing to show.
    Texture2D* getTexture();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Label();

private:
    static Label* make(const std::string& text, const std::string& font, bool isFile, float fontSize,
                       const Size& dimensions, TextHAlignment h, TextVAlignment v);

    struct Line {
        size_t begin = 0, end = 0;  // indices into _codePoints
        long width = 0;             // 26.6
    };

    void loadFont();
    void layout();
    void wrapParagraph(size_t begin, size_t end, long maxWidth);
    long advanceOf(size_t begin, size_t end) const;
    void renderTexture();

    std::string _text;
    std::u32string _codePoints;
    std::string _fontName;
    bool _fontIsFile = false;
    float _fontSize = 12.f;
    std::shared_ptr<FontFace> _font;
    Color4B _textColor = Color4B::WHITE;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Rect _clip;
    bool _clipping = false;
    std::vector<Line> _lines;
    Texture2D* _texture = nullptr;
    bool _textureDirty = true;
    TrianglesCommand _command;
};

}  // namespace cocos2d
