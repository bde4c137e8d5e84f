/*
 * A one-line text field that edits a UTF-8 string through the input method and keyboard events.
 * _caret and _anchor count characters, not bytes; the selection lies between them, and equal
 * values mean there is none. Releasing a press on the box attaches it to the IME, and
 * didAttachWithIME and didDetachWithIME switch _editing, which the input handlers check first.
 * Edits and caret moves end in updateDisplay, which lays out the labels, scroll, caret and
 * selection band from that state. While editing, a watcher node in the scene's root listens for
 * presses outside the box and ends the editing.
 */
#include "ui/EditBox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "platform/GLView.h"
#include "ui/KeepAlive.h"
#include "ui/PlaceholderColour.h"
#include "ui/Scale9Sprite.h"

namespace cocos2d {
namespace ui {
namespace {

constexpr float kPadding = 4.f;
constexpr double kBlinkPeriod = 1.0;
// Two presses this close in time and place are a double-click.
constexpr double kDoubleClickSeconds = 0.5;
constexpr float kDoubleClickDistance = 4.f;
const char* const kBullet = "\xE2\x80\xA2";  // U+2022
// Behind the selected characters: light, so that dark text on it stays readable.
const Color4B kSelectionColour(173, 214, 255, 255);

// Covers the ASCII controls, DELETE and the range 0x80 to 0x9F, so tabs and line breaks are
// dropped too.
bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Well-formed, printable characters only: what a file name or a line of text can hold.
std::string printable(const std::string& text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t n = utf8::sequenceLength(text, pos);
        const char32_t cp = utf8::decodeAt(text, pos);
        // U+FFFD takes three bytes in UTF-8, so a one-byte sequence that decodes to it marks a
        // malformed byte and is skipped, while a genuine U+FFFD in the text is kept.
        if (!isControl(cp) && !(n == 1 && cp == 0xFFFD)) out.append(text, pos, n);
        pos += n;
    }
    return out;
}

}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite) {
    auto* box = new EditBox();
    // The box joins the autorelease pool only after success, so on failure it is still owned here
    // and can be deleted directly.
    if (!box->initWithSizeAndBackgroundSprite(size, normalSprite)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::EditBox() = default;

EditBox::~EditBox() {
    // No delegate calls from here: the box is past saving.
    _editing = false;
    // _editing is already false, so didDetachWithIME would return at its first check and leave the
    // watcher in place. It has to be removed here, because its listener holds a plain pointer to
    // this box.
    stopWatchingOutsideTouches();
    detachWithIME();
}

std::string EditBox::getDescription() const { return "<EditBox | text = " + _text + ">"; }

// Builds the parts as protected children in layers: background at -1, selection band at 0, both
// labels at 1 and the caret at 2, so the band lies behind the text and the caret in front.
bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal9SpriteBg) {
    if (!Widget::init()) return false;
    if (normal9SpriteBg) {
        _background = normal9SpriteBg;
        _background->setAnchorPoint(Vec2::ZERO);
        _background->setPosition(Vec2::ZERO);
        addProtectedChild(_background, -1);
    }
    _textLabel = Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize));
    _textLabel->setAnchorPoint(Vec2::ZERO);
    addProtectedChild(_textLabel, 1);
    _placeholderLabel = Label::createWithSystemFont("", _fontName, static_cast<float>(_fontSize));
    _placeholderLabel->setAnchorPoint(Vec2::ZERO);
    _placeholderLabel->setTextColor(kPlaceholderGrey);
    addProtectedChild(_placeholderLabel, 1);
    _selectionNode = LayerColor::create(kSelectionColour, 0.f, 0.f);
    _selectionNode->setVisible(false);
    addProtectedChild(_selectionNode, 0);
    _caretNode = LayerColor::create(Color4B::WHITE, 1.f, 0.f);
    _caretNode->setVisible(false);
    addProtectedChild(_caretNode, 2);
    setTouchEnabled(true);
    // Refused, the box is still made whole: a caller that goes on with it sets its font,
    // colours and text on parts that exist.
    if (!(size.width >= 0.f) || !(size.height >= 0.f)) {
        log("EditBox: cannot make a box of %gx%g: a side is negative or not a number; it stays empty-sized",
            static_cast<double>(size.width), static_cast<double>(size.height));
        setContentSize(Size::ZERO);
        return false;
    }
    setContentSize(size);
    return true;
}

void EditBox::setText(const char* text) {
    _text = text ? text : "";
    // While editing, the caret keeps its index if the new text is long enough for it; otherwise it
    // goes to the end. Any selection is dropped. Unlike typed input, this does not call the
    // delegate.
    if (_caret > utf8::length(_text) || !_editing) _caret = utf8::length(_text);
    _anchor = _caret;
    updateDisplay();
}

void EditBox::setFont(const char* fontName, int fontSize) {
    setFontName(fontName);
    setFontSize(fontSize);
}

void EditBox::setFontName(const char* fontName) {
    _fontName = fontName ? fontName : "";
    _textLabel->setSystemFontName(_fontName);
    updateDisplay();
}

void EditBox::setFontSize(int fontSize) {
    _fontSize = fontSize;
    _textLabel->setSystemFontSize(static_cast<float>(fontSize));
    updateDisplay();
}

void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color)); }

void EditBox::setFontColor(const Color4B& color) {
    _textLabel->setTextColor(color);
    // The caret follows the text's red, green and blue; the alpha is not passed on.
    _caretNode->setColor(Color3B(color.r, color.g, color.b));
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    setPlaceholderFontName(fontName);
    setPlaceholderFontSize(fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName) {
    _placeholderLabel->setSystemFontName(fontName ? fontName : "");
    updateDisplay();
}

void EditBox::setPlaceholderFontSize(int fontSize) {
    _placeholderLabel->setSystemFontSize(static_cast<float>(fontSize));
    updateDisplay();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color)); }

void EditBox::setPlaceholderFontColor(const Color4B& color) { _placeholderLabel->setTextColor(color); }

void EditBox::setPlaceHolder(const char* placeholder) {
    _placeholder = placeholder ? placeholder : "";
    _placeholderLabel->setString(_placeholder);
    updateDisplay();
}

void EditBox::setInputFlag(InputFlag inputFlag) {
    _editBoxInputFlag = inputFlag;
    updateDisplay();
}

void EditBox::setPosition(const Vec2& position) { Widget::setPosition(position); }

void EditBox::setAnchorPoint(const Vec2& anchorPoint) { Widget::setAnchorPoint(anchorPoint); }

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (_background) _background->setContentSize(_contentSize);
    updateDisplay();
}

void EditBox::setVisible(bool visible) {
    Widget::setVisible(visible);
    // Ends the editing along with the visibility. canAttachWithIME likewise requires the box to be
    // shown, so a hidden box does not take input.
    if (!visible && _editing) detachWithIME();
}

void EditBox::onExit() {
    // Detaching comes before the base class's exit, so the outside watcher is taken down and the
    // delegate told of the end first.
    if (_editing) detachWithIME();
    Widget::onExit();
}

// --- editing -------------------------------------------------------------------------

bool EditBox::canAttachWithIME() { return _enabled && isShownInTree(); }

// A repeated attach is ignored, so the delegate gets one begin per editing session. The delegate
// is called last, when caret, watcher and display are settled, because it may call back into the
// box.
void EditBox::didAttachWithIME() {
    if (_editing) return;
    _editing = true;
    // _caretOnAttach carries the index clicked in releaseUpEvent, and SIZE_MAX stands for the end
    // of the text. With five characters, a click at 2 gives 2, and SIZE_MAX is cut to 5. It is
    // used once and then reset.
    _caret = std::min(_caretOnAttach, utf8::length(_text));
    _anchor = _caret;
    _caretOnAttach = SIZE_MAX;
    _blinkStart = Director::getInstance()->getCurrentTime();
    watchOutsideTouches();
    updateDisplay();
    KeepAlive keep(this);
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::didDetachWithIME() {
    if (!_editing) return;
    // Cleared before the delegate is called, so a detach made from within the callbacks returns at
    // the check above and does not report the end twice.
    _editing = false;
    _anchor = _caret;
    stopWatchingOutsideTouches();
    updateDisplay();
    KeepAlive keep(this);
    // Read again after each call: the delegate may change it.
    if (_delegate) _delegate->editBoxEditingDidEnd(this);
    if (_delegate) _delegate->editBoxReturn(this);
}

void EditBox::releaseUpEvent() {
    KeepAlive keep(this);
    if (!_editing) {
        // Measured before editing starts: the text has not scrolled yet, as the user saw it.
        _caretOnAttach = caretIndexAt(convertToNodeSpace(_touchEndPosition).x);
        attachWithIME();
        // If the attach was refused, didAttachWithIME has not consumed the index. Resetting it
        // here keeps a later attach from starting at this old click.
        _caretOnAttach = SIZE_MAX;
    }
    Widget::releaseUpEvent();
}

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // Recorded before the _editing check, so the press that leads to editing also counts as the
    // first of a double-click. The second press, arriving once editing is on, then selects the
    // whole text.
    const bool doubleClick = isDoubleClick(touch->getLocation());
    if (!_editing) return true;
    if (doubleClick) {
        _anchor = 0;
        moveCaret(utf8::length(_text), true);
    } else {
        // With no extend argument, the anchor moves along with the caret, so a single press also
        // clears a selection.
        moveCaret(caretIndexAt(convertToNodeSpace(touch->getLocation()).x));
    }
    return true;
}

bool EditBox::isDoubleClick(const Vec2& location) {
    const double now = Director::getInstance()->getCurrentTime();
    const float distance = std::hypot(location.x - _lastPressLocation.x, location.y - _lastPressLocation.y);
    // Presses at 0, 0.3 and 0.5 seconds in one spot give single, double, single: the second resets
    // the stored time, so the third has no recent press to pair with. Both limits are inclusive.
    const bool isDouble = now - _lastPressTime <= kDoubleClickSeconds && distance <= kDoubleClickDistance;
    // A third press starts counting afresh.
    _lastPressTime = isDouble ? kLongAgo : now;
    _lastPressLocation = location;
    return isDouble;
}

void EditBox::insertText(const char* text, size_t len) {
    if (!_editing || !text || len == 0) return;
    insertAtCaret(std::string(text, len));
}

// Returns true for a key the box has used and false for one it leaves to others, including A and V
// without Ctrl. Backspace and Delete are used even when there is nothing to erase.
bool EditBox::handleKey(const EventKeyboard& key) {
    if (!_editing) return false;
    const size_t length = utf8::length(_text);
    const bool shift = key.isShiftDown();
    switch (key.getKeyCode()) {
        case KeyCode::KEY_ENTER:
        case KeyCode::KEY_KP_ENTER: detachWithIME(); return true;
        case KeyCode::KEY_BACKSPACE:
            if (hasSelection()) {
                eraseRange(getSelectionStart(), getSelectionEnd());
            } else if (_caret > 0) {
                eraseRange(_caret - 1, _caret);
            }
            return true;
        case KeyCode::KEY_DELETE:
            if (hasSelection()) {
                eraseRange(getSelectionStart(), getSelectionEnd());
            } else if (_caret < length) {
                eraseRange(_caret, _caret + 1);
            }
            return true;
        // Without Shift, an arrow first collapses a selection to the side it points to.
        case KeyCode::KEY_LEFT_ARROW:
            if (!shift && hasSelection()) {
                moveCaret(getSelectionStart());
            } else {
                // The index is unsigned: 0 - 1 would wrap to a huge value, which moveCaret would
                // cut to the text's length, throwing the caret from the start to the end.
                moveCaret(_caret > 0 ? _caret - 1 : 0, shift);
            }
            return true;
        case KeyCode::KEY_RIGHT_ARROW:
            if (!shift && hasSelection()) {
                moveCaret(getSelectionEnd());
            } else {
                // May be one past the end; moveCaret limits it to the text's length.
                moveCaret(_caret + 1, shift);
            }
            return true;
        case KeyCode::KEY_HOME: moveCaret(0, shift); return true;
        case KeyCode::KEY_END: moveCaret(length, shift); return true;
        case KeyCode::KEY_A:
            if (!key.isCtrlDown()) return false;
            // The anchor is placed first, and the extending move leaves it there, so the selection
            // spans the whole text with the caret at its end.
            _anchor = 0;
            moveCaret(length, true);
            return true;
        case KeyCode::KEY_V:
            if (!key.isCtrlDown()) return false;
            if (GLView* view = Director::getInstance()->getOpenGLView()) {
                std::string pasted = view->getClipboardString();
                std::string joined;
                for (char c : pasted) {
                    if (c != '\n' && c != '\r') joined += c;
                }
                // The clipboard goes in as one piece, so the delegate is told of one change, not
                // one per character.
                insertAtCaret(joined);
            }
            return true;
        default: return false;
    }
}

void EditBox::insertAtCaret(const std::string& utf8Text) {
    std::string piece = printable(utf8Text);
    if (piece.empty()) return;  // nothing to put there: a selection stays
    const bool replacing = hasSelection();
    // The selection is removed before the room is measured, so the characters it frees can be
    // used. With a limit of 5, "abcde" with two characters selected and "xyz" inserted, the length
    // falls to 3, the room is 2, and "xy" goes in.
    if (replacing) {
        const size_t from = utf8::byteOffset(_text, getSelectionStart());
        _text.erase(from, utf8::byteOffset(_text, getSelectionEnd()) - from);
        _caret = getSelectionStart();
    }
    if (_maxLength > 0) {
        const size_t length = utf8::length(_text), limit = static_cast<size_t>(_maxLength);
        // The text may already exceed the limit, since setText does not apply it. The comparison
        // keeps the unsigned subtraction from wrapping and gives no room instead.
        const size_t room = length < limit ? limit - length : 0;
        piece = utf8::prefix(piece, room);
    }
    _text.insert(utf8::byteOffset(_text, _caret), piece);
    _caret += utf8::length(piece);
    _anchor = _caret;
    // When the box is full and nothing was selected, the text is unchanged and the delegate is not
    // called. A removed selection counts as a change even if no character fitted.
    if (replacing || !piece.empty()) textChanged();
}

// Takes character indices, with from <= to, and converts them to byte offsets for the string. In
// "aéb", erasing 1 to 2 removes bytes 1 and 2, the whole of "é". Caret and anchor are set before
// textChanged, which lays out the display from them.
void EditBox::eraseRange(size_t from, size_t to) {
    const size_t at = utf8::byteOffset(_text, from);
    _text.erase(at, utf8::byteOffset(_text, to) - at);
    _caret = _anchor = from;
    textChanged();
}

void EditBox::textChanged() {
    _blinkStart = Director::getInstance()->getCurrentTime();
    updateDisplay();
    KeepAlive keep(this);
    // The delegate gets a copy, so a setText call made inside the callback does not alter the
    // string it was given.
    const std::string text = _text;
    if (_delegate) _delegate->editBoxTextChanged(this, text);
}

// Keeps the caret within the text. With `extend` the anchor stays, so the selection grows or
// shrinks; without it the anchor follows and the selection ends.
void EditBox::moveCaret(size_t index, bool extend) {
    _caret = std::min(index, utf8::length(_text));
    if (!extend) _anchor = _caret;
    _blinkStart = Director::getInstance()->getCurrentTime();
    updateDisplay();
}

size_t EditBox::caretIndexAt(float localX) const {
    // The label's position already includes the scroll, so subtracting it gives a distance from
    // the start of the text, not from the visible edge.
    const float x = localX - _textLabel->getPosition().x;
    const size_t length = utf8::length(_text);
    size_t best = 0;
    float bestDistance = std::fabs(x);
    for (size_t i = 1; i <= length; ++i) {
        // Compares x with each gap between characters, starting from gap 0 at distance |x|. With
        // advances of 10 and 20, x = 14 gives distances 14, 4 and 6, so index 1. At a tie the
        // strict comparison keeps the earlier gap. Passwords work the same way, since the label
        // holds one bullet per character.
        const float d = std::fabs(_textLabel->getStringAdvance(i) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// --- display -------------------------------------------------------------------------

void EditBox::updateDisplay() {
    // The labels are made during initialisation; until then there is nothing to lay out.
    if (!_textLabel) return;
    const bool password = _editBoxInputFlag == InputFlag::PASSWORD;
    std::string shown;
    if (password) {
        for (size_t i = utf8::length(_text); i > 0; --i) shown += kBullet;
    } else {
        shown = _text;
    }
    _textLabel->setString(shown);
    _textLabel->setVisible(!_text.empty());
    _placeholderLabel->setVisible(_text.empty());

    const float w = _contentSize.width, h = _contentSize.height;
    const float inner = std::max(0.f, w - 2 * kPadding);
    const float textWidth = _textLabel->getContentSize().width;
    const float caretX = std::round(_textLabel->getStringAdvance(_caret));
    // Outside editing, the text is shown from its beginning.
    if (!_editing) {
        _scroll = 0.f;
    } else {
        // Keep the caret in view, and the box full when text is deleted at the end.
        if (_scroll > 0.f && textWidth + 1.f - _scroll < inner) _scroll = std::max(0.f, textWidth + 1.f - inner);
        // The 1 is the caret's width. In a box 108 wide the inner width is 100: a caret at 130
        // scrolls the text by 31, so that it ends exactly at the right edge. Moving it back to 20
        // then lowers the scroll to 20, which puts the caret at the left edge.
        if (caretX + 1.f - _scroll > inner) _scroll = caretX + 1.f - inner;
        if (caretX < _scroll) _scroll = caretX;
        _scroll = std::round(_scroll);
    }

    const float lineHeight = _textLabel->getLineHeight();
    for (Label* label : {_textLabel, _placeholderLabel}) {
        const float labelHeight = label->getContentSize().height;
        // The placeholder stays put; the scroll applies to the text alone.
        const float scroll = label == _textLabel ? _scroll : 0.f;
        const float y = std::round((h - labelHeight) / 2);
        label->setPosition(Vec2(kPadding - scroll, y));
        // The box's inner area, in the label's space.
        label->setClippingRect(Rect(scroll, -y, inner, h));
    }
    const float caretY = std::round((h - lineHeight) / 2);
    _caretNode->setPosition(Vec2(kPadding + caretX - _scroll, caretY));
    _caretNode->setContentSize(Size(1.f, std::min(lineHeight, h)));

    // The selection's band, cut to the inner area like the text.
    const float left = std::max(0.f, std::round(_textLabel->getStringAdvance(getSelectionStart())) - _scroll);
    // With an inner width of 100 and a scroll of 31, a selection from 20 to 150 would run from -11
    // to 119 and is cut to 0 to 100. One scrolled wholly out of view ends with right <= left,
    // which hides the band.
    const float right = std::min(inner, std::round(_textLabel->getStringAdvance(getSelectionEnd())) - _scroll);
    _selectionNode->setVisible(_editing && hasSelection() && right > left);
    _selectionNode->setPosition(Vec2(kPadding + left, caretY));
    _selectionNode->setContentSize(Size(std::max(0.f, right - left), std::min(lineHeight, h)));
}

void EditBox::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
    // The caret is drawn after this, as a child: its blink phase is settled here.
    bool caretOn = false;
    if (_editing) {
        Director* director = Director::getInstance();
        const double now = director->getTotalTime();
        // The caret shows in the first half of each one-second period. At 2.3 seconds the phase is
        // 0.3, so it is on and the next frame is asked for 0.2 seconds later; at 2.7 it is off,
        // and the wait is 0.3.
        const double phase = std::fmod(std::max(0.0, now - _blinkStart), kBlinkPeriod);
        caretOn = phase < kBlinkPeriod / 2;
        // The next blink is a change of its own: it asks for the frame that shows it.
        director->requestRedrawAt(now + (caretOn ? kBlinkPeriod / 2 : kBlinkPeriod) - phase);
    }
    _caretNode->setVisible(caretOn);
    Widget::draw(renderer, transform, flags);
}

// --- presses elsewhere ---------------------------------------------------------------

void EditBox::watchOutsideTouches() {
    Node* root = this;
    while (root->getParent()) root = root->getParent();
    // A box without a parent has no root to put a watcher in, and an existing watcher is kept, not
    // doubled.
    if (root == this || _outsideWatcher) return;
    // Last in the root's drawing order, the watcher's listener hears every press first;
    // it claims none, so the press still reaches whatever it landed on.
    _outsideWatcher = Node::create();
    root->addChild(_outsideWatcher.get(), INT_MAX);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // The listener holds a plain `this`, so it must be removed before the box goes away.
        // Presses inside the box are left to onTouchBegan, which moves the caret.
        if (_editing && !hitTest(touch->getLocation())) detachWithIME();
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          _outsideWatcher.get());
}

void EditBox::stopWatchingOutsideTouches() {
    if (!_outsideWatcher) return;
    // Moving the pointer out empties the member first, so a nested call returns at once and a new
    // editing session can set up its own watcher. The local reference keeps the node alive through
    // the removals below.
    const RefPtr<Node> watcher = std::move(_outsideWatcher);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(watcher.get());
    watcher->removeFromParent();
    // Kept to the end of the frame: its parent may be walking its children right now.
    watcher->retain();
    watcher->autorelease();
}

}  // namespace ui
}  // namespace cocos2d
