#pragma once
// Delivers input to listeners: touches to the front-most visible node that claims them
// (cancelled when that node leaves the scene or is hidden before the release),
// keys to the keyboard listeners and typed text to the attached IME delegate.
#include <string>
#include <vector>

#include "base/Event.h"
#include "base/RefPtr.h"

namespace cocos2d {

class EventListener;
class IMEDelegate;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    size_t getListenerCount() const { return _listeners.size(); }

    // Locations in world coordinates.
    void dispatchTouchBegan(const Vec2& location);
    void dispatchTouchMoved(const Vec2& location);
    void dispatchTouchEnded(const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed, bool ctrl, bool shift);
    void dispatchText(const std::string& utf8);

    void attachIME(IMEDelegate* delegate);
    void detachIME(IMEDelegate* delegate);
    IMEDelegate* getAttachedIME() const { return _ime; }

private:
    // Listeners whose node is in the running tree and visible, front-most first; held, so
    // that a handler may remove any of them while the others are still to be called.
    std::vector<RefPtr<EventListener>> orderedListeners(int type) const;
    // False, after cancelling the touch for it, when the owner's node is no longer shown.
    bool keepTouchOwner();

    std::vector<RefPtr<EventListener>> _listeners;
    EventListener* _touchOwner = nullptr;  // one of _listeners
    Touch* _touch = nullptr;
    IMEDelegate* _ime = nullptr;
};

}  // namespace cocos2d
