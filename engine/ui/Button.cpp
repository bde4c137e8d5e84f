/*
 * Shows a push button as an image per state or as a flat panel drawn here, with a title label
 * centred on top. Changes to images, title text or font go through refitContent, which derives the
 * button's size again; onSizeChanged then stretches the images, centres the title and calls
 * updateLook. updateLook picks the visible image, its tint and the title colour from state(),
 * which reads the widget's enabled and highlighted flags. The panel is built in draw, and its
 * colour comes from the same state().
 */
#include "ui/Button.h"

#include <algorithm>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "renderer/Renderer.h"

namespace cocos2d {
namespace ui {
namespace {

const Color3B kPanelNormal(66, 110, 170);
const Color3B kPanelPressed(40, 70, 116);
const Color3B kPanelDisabled(96, 96, 96);
// Without an image of their own, pressed and disabled darken the normal image.
const Color3B kImagePressedTint(180, 180, 180);
const Color3B kImageDisabledTint(120, 120, 120);
const float kTitleMarginX = 12.f, kTitleMarginY = 6.f;

// Scales each channel to 70% in integer arithmetic, rounding down: (66, 110, 170) becomes (46, 77,
// 119). The product is an int, so it does not overflow the byte before the division.
Color3B darker(const Color3B& c) {
    return Color3B(static_cast<uint8_t>(c.r * 7 / 10), static_cast<uint8_t>(c.g * 7 / 10),
                   static_cast<uint8_t>(c.b * 7 / 10));
}

// An octagon with its corners cut, as a fan around the centre: reads as rounded at the
// sizes buttons have.
void appendPanel(std::vector<V2F_C4B_T2F>& vertices, std::vector<uint16_t>& indices, float x0, float y0, float x1,
                 float y1, float cut, const Color4B& colour) {
    // Indices are relative to the whole vertex list, so a second panel appended to the same list
    // starts at 9, after the first one's centre and eight ring points.
    const uint16_t base = static_cast<uint16_t>(vertices.size());
    vertices.push_back({Vec2((x0 + x1) / 2, (y0 + y1) / 2), colour, Vec2()});
    const Vec2 ring[8] = {Vec2(x0 + cut, y0), Vec2(x1 - cut, y0), Vec2(x1, y0 + cut), Vec2(x1, y1 - cut),
                          Vec2(x1 - cut, y1), Vec2(x0 + cut, y1), Vec2(x0, y1 - cut), Vec2(x0, y0 + cut)};
    for (const Vec2& p : ring) vertices.push_back({p, colour, Vec2()});
    for (uint16_t k = 0; k < 8; ++k) {
        // Triangle k joins the centre to ring points k and k + 1. The modulo closes the fan: for k
        // = 7 the last corner is base + 1 again.
        indices.insert(indices.end(), {base, static_cast<uint16_t>(base + 1 + k),
                                       static_cast<uint16_t>(base + 1 + (k + 1) % 8)});
    }
}

}  // namespace

Button* Button::create() {
    auto* button = new Button();
    button->init();
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage) {
    Button* button = create();
    button->loadTextures(normalImage, selectedImage, disableImage);
    return button;
}

Button::Button() = default;
Button::~Button() = default;

std::string Button::getDescription() const { return "<Button | title = " + getTitleText() + ">"; }

bool Button::init() {
    if (!Widget::init()) return false;
    // Must be set before refitContent, which then sizes the button by its content instead of by
    // _customSize.
    _ignoreSize = true;
    _title = Label::createWithSystemFont("", "", 14.f);
    _title->setTextColor(Color4B(_titleColor));
    addProtectedChild(_title, 1);
    setTouchEnabled(true);
    refitContent();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled) {
    loadImage(_normalImage, normal);
    loadImage(_pressedImage, selected);
    loadImage(_disabledImage, disabled);
    refitContent();
}

void Button::loadTextureNormal(const std::string& normal) {
    loadImage(_normalImage, normal);
    refitContent();
}

void Button::loadTexturePressed(const std::string& selected) {
    loadImage(_pressedImage, selected);
    refitContent();
}

void Button::loadTextureDisabled(const std::string& disabled) {
    loadImage(_disabledImage, disabled);
    refitContent();
}

void Button::loadImage(Sprite*& slot, const std::string& file) {
    // The old image goes first, so an empty name or a failed load leaves the slot null, and
    // updateLook and draw use their fallback for that state.
    if (slot) {
        removeProtectedChild(slot);
        slot = nullptr;
    }
    if (file.empty()) return;
    slot = Sprite::create(file);  // null is logged by the texture cache; the flat look stays
    if (slot) addProtectedChild(slot, 0);
}

void Button::setTitleText(const std::string& text) {
    _title->setString(text);
    refitContent();
}

std::string Button::getTitleText() const { return _title->getString(); }

void Button::setTitleFontSize(float size) {
    _title->setSystemFontSize(size);
    refitContent();
}

float Button::getTitleFontSize() const { return _title->getSystemFontSize(); }

void Button::setTitleColor(const Color3B& color) {
    // A colour does not alter the title's measurements, so the look is updated without refitting
    // the size.
    _titleColor = color;
    updateLook();
}

void Button::setTitleFontName(const std::string& fontName) {
    _title->setSystemFontName(fontName);
    refitContent();
}

const std::string& Button::getTitleFontName() const { return _title->getSystemFontName(); }

Size Button::getVirtualRendererSize() const {
    // The normal image alone sets the natural size; pressed and disabled images are stretched to
    // whatever size results.
    if (_normalImage) return _normalImage->getContentSize();
    const Size& title = _title ? _title->getContentSize() : Size::ZERO;
    // Without a title there is nothing to put a margin around, so the size is zero. A 100x20 title
    // gives 124x32: 12 on each side, 6 above and below.
    if (title.width <= 0.f) return Size::ZERO;
    return Size(title.width + 2 * kTitleMarginX, title.height + 2 * kTitleMarginY);
}

void Button::refitContent() {
    // Re-applies the size rule: the renderer's size while ignored, else the custom size.
    setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
}

void Button::onSizeChanged() {
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    for (Sprite* image : {_normalImage, _pressedImage, _disabledImage}) {
        if (!image) continue;
        const Size& natural = image->getContentSize();
        image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        image->setPosition(centre);
        // An image 50 wide on a button 120 wide gets a scale of 2.4. A side of zero keeps scale 1
        // instead of dividing by zero.
        image->setScaleX(natural.width > 0.f ? _contentSize.width / natural.width : 1.f);
        image->setScaleY(natural.height > 0.f ? _contentSize.height / natural.height : 1.f);
    }
    if (_title) _title->setPosition(centre);
    updateLook();
}

Button::State Button::state() const {
    // Disabled is tested first, so it wins over a highlight that is still set.
    if (!_enabled) return State::DISABLED;
    return _highlighted ? State::PRESSED : State::NORMAL;
}

void Button::updateLook() {
    const State s = state();
    Sprite* shown = _normalImage;
    Color3B tint = Color3B::WHITE;
    if (s == State::PRESSED) {
        if (_pressedImage) {
            shown = _pressedImage;
        } else {
            tint = kImagePressedTint;
        }
    } else if (s == State::DISABLED) {
        if (_disabledImage) {
            shown = _disabledImage;
        } else {
            tint = kImageDisabledTint;
        }
    }
    for (Sprite* image : {_normalImage, _pressedImage, _disabledImage}) {
        if (image) image->setVisible(image == shown);
    }
    // The tint belongs to the normal image standing in for a missing one. The colour is set again
    // on each call, so a pressed tint does not linger once the button returns to normal.
    if (shown) shown->setColor(shown == _normalImage ? tint : Color3B::WHITE);
    if (_title) {
        const Color3B c = s == State::DISABLED ? kImageDisabledTint : _titleColor;
        _title->setTextColor(Color4B(c));
    }
}

void Button::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    // The panel stands in for a missing normal image, even if a pressed or disabled image is
    // loaded; those are children and are drawn separately.
    if (!renderer || _normalImage || _opacity == 0) return;
    const float w = _contentSize.width, h = _contentSize.height;
    // Written as negated comparisons so that a NaN side is refused as well as a zero or negative
    // one.
    if (!(w > 0.f) || !(h > 0.f)) return;
    const State s = state();
    const Color3B fill = s == State::PRESSED ? kPanelPressed : (s == State::DISABLED ? kPanelDisabled : kPanelNormal);
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    // The corner cut is at most 3 and at most a quarter of either side: a button 8 high gets a cut
    // of 2.
    const float cut = std::min({3.f, w / 4, h / 4});
    if (w > 4.f && h > 4.f) {
        // The darker panel lies beneath, and the second, inset by 1 on each side, leaves it
        // showing as a border. Sides of 4 or less would be mostly border, so they get a single
        // plain rectangle with no cut.
        appendPanel(vertices, indices, 0, 0, w, h, cut, Color4B(darker(fill), _opacity));
        appendPanel(vertices, indices, 1, 1, w - 1, h - 1, std::max(cut - 1.f, 0.f), Color4B(fill, _opacity));
    } else {
        appendPanel(vertices, indices, 0, 0, w, h, 0.f, Color4B(fill, _opacity));
    }
    // The renderer is handed the address of the command, so it is a member and not a local that
    // ends with draw.
    _panelCommand.init(_globalZOrder, nullptr, vertices, indices, transform);
    renderer->addCommand(&_panelCommand);
}

}  // namespace ui
}  // namespace cocos2d
