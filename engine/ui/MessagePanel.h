#pragma once
// The in-window form of a message: a dimmed backdrop over the scene and a panel with the
// title, the message and an OK button, shown as the director's notification node. While
// shown it takes all input; OK, Enter or Escape close it, and a message that arrives in
// the meantime waits its turn. Nothing blocks: the main loop keeps running.
#include <deque>
#include <string>

#include "2d/Node.h"
#include "base/IMEDelegate.h"
#include "base/MessageBox.h"

namespace cocos2d {

class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class LayerColor;

namespace ui {

class Button;

class MessagePanel : public Node, public IMEDelegate {
public:
    // Shows the message now, or after those already shown and waiting; only in a real window
    // (an interactive view). A MessagePresenter.
    static void present(const std::string& message, const std::string& title);
    // The panel on screen, or null.
    static MessagePanel* getShown();

    static MessagePanel* create(const std::string& message, const std::string& title);
    ~MessagePanel() override;

    std::string getDescription() const override;

    const std::string& getMessage() const { return _message; }
    const std::string& getTitle() const { return _title; }
    void enqueue(const std::string& message, const std::string& title);
    size_t getPendingCount() const { return _pending.size(); }
    // Closes this message: the next waiting one takes its place, or the panel goes away.
    void dismiss();
    Button* getOkButton() const { return _okButton; }

    void onEnter() override;
    void onExit() override;

protected:
    MessagePanel();
    bool initWithMessage(const std::string& message, const std::string& title);

private:
    void layout();

    std::string _message;
    std::string _title;
    std::deque<ShownMessage> _pending;
    LayerColor* _backdrop = nullptr;
    LayerColor* _border = nullptr;
    LayerColor* _box = nullptr;
    Label* _titleLabel = nullptr;
    Label* _messageLabel = nullptr;
    Button* _okButton = nullptr;
};

}  // namespace ui
}  // namespace cocos2d
