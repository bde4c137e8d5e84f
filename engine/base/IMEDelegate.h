#pragma once
// A receiver of typed text. While attached it gets every character typed and the editing
// keys; one delegate is attached at a time.
#include <cstddef>

#include "base/Event.h"

namespace cocos2d {

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    bool isAttachedWithIME() const;

protected:
    IMEDelegate();
    friend class EventDispatcher;
    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}
    // UTF-8 text typed or pasted.
    virtual void insertText(const char* text, size_t len) { (void)text; (void)len; }
    // An editing key (backspace, arrows, Enter...); true when the delegate used it.
    virtual bool handleKey(const EventKeyboard& key) { (void)key; return false; }
};

}  // namespace cocos2d
