/*
 * Turns a UTF-8 string into wrapped lines of glyphs, then into one texture drawn as a single quad.
 * A change of text, font or dimensions runs layout(), which breaks and measures the lines at once
 * and sets the content size, while a change of alignment only marks the texture stale. The pixels
 * come later, when getTexture() finds the stale mark, as it does from draw(). Lines are index
 * ranges into _codePoints, so a new text must be laid out before it is drawn. Measuring, wrapping
 * and rendering add up kerning and advances in the same way, which keeps widths and pixels in
 * agreement.
 */
#include "2d/Label.h"

#include <algorithm>
#include <cmath>

#include "2d/FontFace.h"
#include "base/Channel.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace cocos2d {
namespace {

// A longer side would cost more memory than any text on screen needs; the rest is clipped.
constexpr int kMaxTextureSide = 4096;

// Control characters (line breaks are handled before) take no room and draw nothing.
inline bool isControl(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

// Rounds to a whole pixel size within 1 to kMaxPixelSize: 12.4 gives 12, 12.5 gives 13, and 0 or a
// negative size gives 1.
int pixelSizeOf(float fontSize) {
    if (!(fontSize >= 1.f)) return 1;  // also catches NaN
    if (fontSize > static_cast<float>(FontFace::kMaxPixelSize)) return FontFace::kMaxPixelSize;
    return static_cast<int>(std::lround(fontSize));
}

}  // namespace

Label* Label::create() { return createWithSystemFont("", "", 12.f); }

// Sets the fields directly and calls loadFont() last, so the font is opened and the text laid out
// once instead of once per setter.
Label* Label::make(const std::string& text, const std::string& font, bool isFile, float fontSize,
                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* label = new Label();
    label->init();
    label->autorelease();
    label->_fontName = font;
    label->_fontIsFile = isFile;
    label->_fontSize = fontSize;
    // A negative or NaN side becomes 0, which layout() reads as unconstrained.
    label->_dimensions = Size(dimensions.width > 0.f ? dimensions.width : 0.f,
                              dimensions.height > 0.f ? dimensions.height : 0.f);
    label->_hAlignment = h;
    label->_vAlignment = v;
    label->_text = text;
    label->_codePoints = utf8::decode(text);
    label->loadFont();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return make(text, fontName, false, fontSize, dimensions, hAlignment, vAlignment);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return make(text, fontFile, true, fontSize, dimensions, hAlignment, vAlignment);
}


// With the anchor in the middle, the node's position places the centre of the text box.
Label::Label() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Label::~Label() {
    if (_texture) _texture->release();
}

std::string Label::getDescription() const { return "<Label | text = " + _text + ">"; }

void Label::setString(const std::string& text) {
    // The same text would give the same lines, so the layout and the rendered texture are kept.
    if (text == _text) return;
    _text = text;
    _codePoints = utf8::decode(text);
    layout();
}

void Label::setSystemFontName(const std::string& fontName) {
    _fontName = fontName;
    _fontIsFile = false;
    loadFont();
}

void Label::setTTFFontFile(const std::string& fontFile) {
    _fontName = fontFile;
    _fontIsFile = true;
    loadFont();
}

void Label::setSystemFontSize(float fontSize) {
    _fontSize = fontSize;
    // Sizes that round to the same pixel size share a face, so going from 12.1 to 12.4 changes
    // nothing on screen. Without a font, each call tries to load one again.
    if (!_font || _font->getPixelSize() != pixelSizeOf(fontSize)) loadFont();
}

void Label::loadFont() {
    const int px = pixelSizeOf(_fontSize);
    // The result may be null; layout() and the drawing code then treat the label as having no
    // lines.
    _font = _fontIsFile ? FontFace::fromFile(_fontName, px) : FontFace::fromFamily(_fontName, px);
    layout();
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(width > 0.f ? width : 0.f, height > 0.f ? height : 0.f);
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    _hAlignment = alignment;
    // Alignment shifts lines inside the box but moves no line break and leaves the content size
    // alone, so no new layout is needed.
    _textureDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    _vAlignment = alignment;
    _textureDirty = true;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
}

float Label::getLineHeight() const { return _font ? static_cast<float>(_font->getLineHeight()) : 0.f; }

// Sums the half-open range in 26.6 units, without rounding between glyphs: advances of 640 and 512
// with a kerning of -64 give 1088, or 17 pixels.
long Label::advanceOf(size_t begin, size_t end) const {
    if (!_font) return 0;
    long pen = 0;
    unsigned previous = 0;
    for (size_t i = begin; i < end && i < _codePoints.size(); ++i) {
        if (isControl(_codePoints[i])) continue;
        const FontFace::Glyph& g = _font->glyph(_codePoints[i]);
        pen += _font->kerning(previous, g.index) + g.advance;
        previous = g.index;
    }
    return pen;
}

float Label::getStringAdvance(size_t count) const {
    // The count is clamped to the text and cut at the first newline, so a count of 10 on "abc",
    // newline, "de" measures three characters.
    size_t end = std::min(count, _codePoints.size());
    for (size_t i = 0; i < end; ++i) {
        if (_codePoints[i] == U'\n') {
            end = i;
            break;
        }
    }
    return fixed26_6::toPixels(advanceOf(0, end));
}

// Appends the lines of one newline-free stretch, filling each as far as it goes. A maxWidth of 0
// means no wrapping, and an empty stretch still adds an empty line so that blank lines take up
// height. Needs a loaded font, which layout() checks first.
void Label::wrapParagraph(size_t begin, size_t end, long maxWidth) {
    if (maxWidth <= 0 || begin == end) {
        _lines.push_back({begin, end, advanceOf(begin, end)});
        return;
    }
    size_t start = begin;
    while (start < end) {
        long pen = 0;
        unsigned previous = 0;
        // A lastSpace equal to end means that no space has been met on this line.
        size_t i = start, lastSpace = end;
        for (; i < end; ++i) {
            const char32_t cp = _codePoints[i];
            if (isControl(cp)) continue;
            const FontFace::Glyph& g = _font->glyph(cp);
            const long step = _font->kerning(previous, g.index) + g.advance;
            // Requiring i > start puts at least one character on each line, so the loop advances
            // even when a glyph is wider than maxWidth. A space never forces a break; it may hang
            // over the edge and is trimmed below.
            if (pen + step > maxWidth && i > start && cp != U' ') break;
            pen += step;
            previous = g.index;
            if (cp == U' ') lastSpace = i;
        }
        if (i == end) {
            _lines.push_back({start, end, advanceOf(start, end)});
            return;
        }
        // Break after the last space that fits; a word longer than the line breaks anywhere.
        size_t lineEnd = i, next = i;
        // With glyphs of 640 units and a maxWidth of 2560, "aa bb" overflows at index 4; the space
        // at 2 ends the first line there, and the next starts at 3. A space at the very start is
        // not used, as it would leave an empty line.
        if (lastSpace != end && lastSpace > start) {
            lineEnd = lastSpace;
            next = lastSpace + 1;
        }
        while (lineEnd > start && _codePoints[lineEnd - 1] == U' ') --lineEnd;
        // Measured afresh, because pen may include trimmed spaces and letters that move to the
        // next line.
        _lines.push_back({start, lineEnd, advanceOf(start, lineEnd)});
        start = next;
        while (start < end && _codePoints[start] == U' ') ++start;
    }
}

void Label::layout() {
    _lines.clear();
    _textureDirty = true;
    Size size;
    if (_font && !_codePoints.empty()) {
        const long maxWidth = _dimensions.width > 0.f ? static_cast<long>(_dimensions.width * fixed26_6::kOne) : 0;
        size_t start = 0;
        // Runs one step past the last character so that the final stretch is closed like the
        // others. Text ending in a newline therefore gets an empty last line.
        for (size_t i = 0; i <= _codePoints.size(); ++i) {
            if (i == _codePoints.size() || _codePoints[i] == U'\n') {
                wrapParagraph(start, i, maxWidth);
                start = i + 1;
            }
        }
        long widest = 0;
        for (const Line& line : _lines) widest = std::max(widest, line.width);
        // The width is rounded up so that a fractional last pixel has room: 1090 units are 17.03
        // pixels and give 18.
        size = Size(std::ceil(fixed26_6::toPixels(widest)),
                    static_cast<float>(_lines.size() * static_cast<size_t>(_font->getLineHeight())));
    }
    if (_dimensions.width > 0.f) size.width = _dimensions.width;
    if (_dimensions.height > 0.f) size.height = _dimensions.height;
    // The qualified call goes straight to the base setter, bypassing any override.
    Node::setContentSize(size);
}

// The label keeps ownership of the returned texture and releases it at the next re-render, so a
// caller that holds on to it must retain it.
Texture2D* Label::getTexture() {
    if (_textureDirty) renderTexture();
    return _texture;
}

void Label::renderTexture() {
    // Cleared before the early returns, so a label with nothing to show, or whose texture failed,
    // does not try again on every draw.
    _textureDirty = false;
    if (_texture) {
        _texture->release();
        _texture = nullptr;
    }
    if (!_font || _lines.empty()) return;
    int width = static_cast<int>(std::ceil(_contentSize.width));
    int height = static_cast<int>(std::ceil(_contentSize.height));
    if (width <= 0 || height <= 0) return;
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        log("Label: text of %dx%d pixels clipped to %d on each side", width, height, kMaxTextureSide);
        width = std::min(width, kMaxTextureSide);
        height = std::min(height, kMaxTextureSide);
    }

    // Every pixel starts white and fully transparent. Only alpha is written below; the colour
    // comes from the tint in draw(), so recolouring needs no new texture.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;

    const int lineHeight = _font->getLineHeight();
    const int block = static_cast<int>(_lines.size()) * lineHeight;
    // The box keeps the unclipped size, so alignment is worked out as if the texture had not been
    // cut down.
    const int boxHeight = static_cast<int>(std::ceil(_contentSize.height));
    const int boxWidth = static_cast<int>(std::ceil(_contentSize.width));
    int top = 0;
    if (_vAlignment == TextVAlignment::CENTER) top = (boxHeight - block) / 2;
    // May go negative when the text is taller than the box: a block of 60 in a box of 40 starts at
    // -20, and its upper rows are skipped below.
    if (_vAlignment == TextVAlignment::BOTTOM) top = boxHeight - block;

    for (size_t n = 0; n < _lines.size(); ++n) {
        const Line& line = _lines[n];
        const int lineWidth = static_cast<int>(fixed26_6::ceilToPixels(line.width));
        int x0 = 0;
        if (_hAlignment == TextHAlignment::CENTER) x0 = (boxWidth - lineWidth) / 2;
        if (_hAlignment == TextHAlignment::RIGHT) x0 = boxWidth - lineWidth;
        const int baseline = top + static_cast<int>(n) * lineHeight + _font->getAscender();
        long pen = static_cast<long>(x0) * fixed26_6::kOne;
        unsigned previous = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (isControl(_codePoints[i])) continue;
            const FontFace::Glyph& g = _font->glyph(_codePoints[i]);
            pen += _font->kerning(previous, g.index);
            // The pen stays in 26.6 and only the drawn position is rounded, so rounding errors do
            // not build up along the line.
            const int gx = static_cast<int>(fixed26_6::roundToPixels(pen)) + g.left;
            const int gy = baseline - g.top;
            for (int r = 0; r < g.rows; ++r) {
                const int y = gy + r;
                if (y < 0 || y >= height) continue;
                const uint8_t* src = g.coverage.data() + static_cast<size_t>(r) * g.width;
                uint8_t* row = rgba.data() + static_cast<size_t>(y) * width * 4;
                for (int c = 0; c < g.width; ++c) {
                    const int x = gx + c;
                    if (x < 0 || x >= width) continue;
                    uint8_t& a = row[static_cast<size_t>(x) * 4 + 3];
                    // Glyph boxes can overlap; keeping the larger coverage stops the empty pixels
                    // of one glyph from erasing its neighbour.
                    a = std::max(a, src[c]);
                }
            }
            pen += g.advance;
            previous = g.index;
        }
    }

    auto* texture = new Texture2D();
    if (!texture->initWithData(rgba.data(), rgba.size(), width, height)) {
        texture->release();
        return;
    }
    _texture = texture;
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer) return;
    Texture2D* texture = getTexture();
    if (!texture) return;
    // Text colour is multiplied by the node's colour, and its alpha by the node's opacity.
    const Color4B tint(multiplyChannels(_textColor.r, _color.r), multiplyChannels(_textColor.g, _color.g),
                       multiplyChannels(_textColor.b, _color.b), multiplyChannels(_textColor.a, _opacity));
    if (tint.a == 0) return;

    const float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    float x0 = 0.f, y0 = 0.f, x1 = w, y1 = h;
    // Position and texture coordinates are cut together, so the text is cropped, not squeezed: a
    // 200-pixel texture with a clip from 50 to 120 draws a quad from x 50 to 120 with those same
    // texels.
    if (_clipping) {
        x0 = std::max(x0, _clip.getMinX());
        y0 = std::max(y0, _clip.getMinY());
        x1 = std::min(x1, _clip.getMaxX());
        y1 = std::min(y1, _clip.getMaxY());
        if (x1 <= x0 || y1 <= y0) return;
    }
    // Texels run down from the top row; content space runs up.
    const std::vector<V2F_C4B_T2F> vertices = {
        {Vec2(x0, y0), tint, Vec2(x0, h - y0)},
        {Vec2(x1, y0), tint, Vec2(x1, h - y0)},
        {Vec2(x0, y1), tint, Vec2(x0, h - y1)},
        {Vec2(x1, y1), tint, Vec2(x1, h - y1)},
    };
    static const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
    // The renderer receives the address of this member, so the label must outlive the renderer's
    // use of it.
    _command.init(_globalZOrder, texture, vertices, indices, transform);
    renderer->addCommand(&_command);
}

}  // namespace cocos2d
