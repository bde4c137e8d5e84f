#pragma once
// Input events as the dispatcher hands them to listeners.
#include "base/Types.h"

namespace cocos2d {

class Event {
public:
    virtual ~Event() = default;
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    bool _stopped = false;
};

// A press of the primary mouse button, followed while it is held. Location is in world
// (design-resolution) coordinates, origin bottom-left.
class Touch {
public:
    explicit Touch(const Vec2& location) : _location(location), _start(location) {}
    const Vec2& getLocation() const { return _location; }
    const Vec2& getStartLocation() const { return _start; }
    void setLocation(const Vec2& location) { _location = location; }

private:
    Vec2 _location;
    Vec2 _start;
};

enum class KeyCode {
    KEY_NONE,
    KEY_BACKSPACE,
    KEY_DELETE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_HOME,
    KEY_END,
    KEY_ENTER,
    KEY_KP_ENTER,
    KEY_ESCAPE,
    KEY_TAB,
    KEY_A,
    KEY_C,
    KEY_V,
    KEY_X,
    KEY_OTHER,
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed, bool ctrl, bool shift)
        : _key(key), _pressed(pressed), _ctrl(ctrl), _shift(shift) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }
    bool isCtrlDown() const { return _ctrl; }
    bool isShiftDown() const { return _shift; }

private:
    KeyCode _key;
    bool _pressed, _ctrl, _shift;
};

}  // namespace cocos2d
