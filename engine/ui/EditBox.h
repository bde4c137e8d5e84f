#pragma once
// A single-line text input. A click inside starts editing with the caret where it landed:
// typed text, Backspace, Delete, the arrows, Home and End act at the caret, Ctrl+V pastes
// the clipboard; Enter or a click elsewhere ends editing. Shift with the arrows, Home or End
// selects, as do Ctrl+A and a double-click (the whole text); typing or pasting replaces the
// selection and Backspace or Delete removes it. Text is UTF-8 and lengths count
// characters. The delegate hears of the beginning, each change, the end and then the return.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/IMEDelegate.h"
#include "base/RefPtr.h"
#include "ui/EditBoxDelegate.h"
#include "ui/Widget.h"

namespace cocos2d {

class Label;
class LayerColor;

namespace ui {

class Scale9Sprite;

class EditBox : public Widget, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    // Only PASSWORD changes what is shown (bullets); none changes what is typed.
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };

    // Autoreleased, or null for a negative or NaN size. The background may be null.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite);
    ~EditBox() override;

    std::string getDescription() const override;

    // False for a negative or NaN size; the box is then still whole, empty-sized and usable.
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal9SpriteBg);

    // Not retained: the delegate must outlive the box or be reset first.
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

    // Copies the text; null clears it. Not reported to the delegate.
    void setText(const char* text);
    // Never null; valid until the text next changes.
    const char* getText() const { return _text.c_str(); }

    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    void setPlaceHolder(const char* placeholder);
    const char* getPlaceHolder() const { return _placeholder.c_str(); }

    void setInputMode(InputMode inputMode) { _inputMode = inputMode; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag inputFlag);
    InputFlag getInputFlag() const { return _editBoxInputFlag; }
    void setReturnType(KeyboardReturnType returnType) { _returnType = returnType; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    // In characters; 0 or less is no limit.
    void setMaxLength(int maxLength) { _maxLength = maxLength; }
    int getMaxLength() const { return _maxLength; }

    bool isEditing() const { return _editing; }
    // The caret, in characters from the start.
    size_t getCursorPosition() const { return _caret; }
    // The selected characters [start, end); empty (start == end == caret) when none is.
    size_t getSelectionStart() const { return std::min(_anchor, _caret); }
    size_t getSelectionEnd() const { return std::max(_anchor, _caret); }
    Label* getTextRenderer() const { return _textLabel; }
    Label* getPlaceholderRenderer() const { return _placeholderLabel; }

    using Widget::setPosition;
    void setPosition(const Vec2& position) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& size) override;
    // Hiding the box ends editing.
    void setVisible(bool visible) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    EditBox();

    bool canAttachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    bool handleKey(const EventKeyboard& key) override;
    void releaseUpEvent() override;

    InputFlag _editBoxInputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;

private:
    // A press time that no double-click can follow.
    static constexpr double kLongAgo = -1e300;

    // Puts what fits the maximum length in place of the selection or at the caret,
    // dropping control characters.
    void insertAtCaret(const std::string& utf8);
    // Removes characters [from, to) and leaves the caret there.
    void eraseRange(size_t from, size_t to);
    void textChanged();
    // With extend, the selection runs from its anchor to the new caret; otherwise none is left.
    void moveCaret(size_t index, bool extend = false);
    bool hasSelection() const { return _anchor != _caret; }
    // Whether this press, with the one before, makes a double-click.
    bool isDoubleClick(const Vec2& location);
    size_t caretIndexAt(float localX) const;
    void updateDisplay();
    // Watches presses elsewhere while editing, from in front of the whole tree.
    void watchOutsideTouches();
    void stopWatchingOutsideTouches();

    EditBoxDelegate* _delegate = nullptr;
    Scale9Sprite* _background = nullptr;
    Label* _textLabel = nullptr;
    Label* _placeholderLabel = nullptr;
    LayerColor* _caretNode = nullptr;
    LayerColor* _selectionNode = nullptr;
    RefPtr<Node> _outsideWatcher;
    std::string _text;
    std::string _placeholder;
    std::string _fontName;
    int _fontSize = 20;
    size_t _caret = 0;
    // The other end of the selection; equal to the caret when nothing is selected.
    size_t _anchor = 0;
    // Where a click that starts editing puts the caret; past the end means the end.
    size_t _caretOnAttach = SIZE_MAX;
    float _scroll = 0.f;
    double _blinkStart = 0.0;
    // When and where the last press that could begin a double-click landed.
    double _lastPressTime = kLongAgo;
    Vec2 _lastPressLocation;
    bool _editing = false;
    int _maxLength = -1;
    InputMode _inputMode = InputMode::ANY;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
};

}  // namespace ui
}  // namespace cocos2d
