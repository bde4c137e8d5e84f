/*
 * Shows a string or its placeholder through one child label and keeps the field's size in step
 * with it. The text, colour and font setters store their value, pass font changes on to the label
 * and end in refresh, which picks what to show and then sets the content size. The label is made
 * in init, which must run before the setters, since refresh uses it unchecked.
 */
#include "ui/TextField.h"

#include "base/Utf8.h"

namespace cocos2d {
namespace ui {

TextField* TextField::create() {
    auto* field = new TextField();
    field->init();
    field->autorelease();
    return field;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize) {
    TextField* field = create();
    // The members are set directly rather than through the setters, so one refresh serves all
    // three.
    field->_placeholder = placeholder;
    field->_fontName = fontName;
    field->_fontSize = fontSize;
    field->_label->setSystemFontName(fontName);
    field->_label->setSystemFontSize(static_cast<float>(fontSize));
    field->refresh();
    return field;
}

TextField::TextField() = default;
TextField::~TextField() = default;

std::string TextField::getDescription() const { return "<TextField | text = " + _text + ">"; }

bool TextField::init() {
    if (!Widget::init()) return false;
    _ignoreSize = true;
    _label = Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize));
    _label->setAnchorPoint(Vec2::ZERO);
    _label->setVerticalAlignment(TextVAlignment::CENTER);
    addProtectedChild(_label, 0);
    refresh();
    return true;
}

void TextField::setString(const std::string& text) {
    _text = text;
    // The limit counts characters, not bytes: with a limit of 3, "héllo" is kept as "hél", which
    // takes 4 bytes.
    if (_maxLengthEnabled && _maxLength > 0 && utf8::length(_text) > static_cast<size_t>(_maxLength))
        _text = utf8::prefix(_text, static_cast<size_t>(_maxLength));
    refresh();
}

size_t TextField::getStringLength() const { return utf8::length(_text); }

void TextField::setPlaceHolder(const std::string& placeholder) {
    _placeholder = placeholder;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeholderColor = color;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    refresh();
}

void TextField::setFontSize(int size) {
    _fontSize = size;
    _label->setSystemFontSize(static_cast<float>(size));
    refresh();
}

void TextField::setFontName(const std::string& name) {
    _fontName = name;
    _label->setSystemFontName(name);
    refresh();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    _maxLengthEnabled = enabled;
    // Runs the stored text through the limit again. What is cut is gone from the text, so raising
    // or disabling the limit later does not bring it back.
    setString(_text);
}

void TextField::setMaxLength(int length) {
    _maxLength = length;
    setString(_text);
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) { _label->setHorizontalAlignment(alignment); }

void TextField::setTextVerticalAlignment(TextVAlignment alignment) { _label->setVerticalAlignment(alignment); }

Size TextField::getVirtualRendererSize() const { return _label ? _label->getContentSize() : Size::ZERO; }

void TextField::ignoreContentAdaptWithSize(bool ignore) {
    // The label's dimensions follow the custom size; drop them before measuring it.
    if (ignore && _label) _label->setDimensions(0.f, 0.f);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void TextField::refresh() {
    const bool empty = _text.empty();
    _label->setString(empty ? _placeholder : _text);
    _label->setTextColor(empty ? _placeholderColor : _textColor);
    // Comes after the string is set, because a field that fits its text takes the label's new
    // size; otherwise the custom size stands.
    setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
}

void TextField::onSizeChanged() {
    if (!_label) return;
    if (_ignoreSize) {
        // Zero dimensions let the label take its text's natural size; a custom size instead fixes
        // the box the text is aligned in.
        _label->setDimensions(0.f, 0.f);
    } else {
        _label->setDimensions(_contentSize.width, _contentSize.height);
    }
}

}  // namespace ui
}  // namespace cocos2d
