#pragma once
// A text field that shows its string, or its placeholder in the placeholder colour while
// the string is empty. A maximum length, when enabled, cuts longer strings (in characters).
#include <string>

#include "2d/Label.h"
#include "ui/PlaceholderColour.h"
#include "ui/Widget.h"

namespace cocos2d {
namespace ui {

class TextField : public Widget {
public:
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    ~TextField() override;

    std::string getDescription() const override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    size_t getStringLength() const;
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(const Color4B& color);
    Color4B getPlaceHolderColor() const { return _placeholderColor; }
    void setTextColor(const Color4B& color);
    Color4B getTextColor() const { return _textColor; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    // In characters; 0 or less is no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    Label* getVirtualRenderer() const { return _label; }
    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    TextField();
    bool init() override;
    void onSizeChanged() override;

private:
    void refresh();

    Label* _label = nullptr;
    std::string _text;
    std::string _placeholder;
    std::string _fontName;
    int _fontSize = 20;
    Color4B _textColor = Color4B::WHITE;
    Color4B _placeholderColor = kPlaceholderGrey;
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
};

}  // namespace ui
}  // namespace cocos2d
