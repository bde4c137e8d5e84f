/*
 * Passes attach and detach requests to the director's event dispatcher, which holds the single
 * attached pointer; no attachment state is kept here.
 */
#include "base/IMEDelegate.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"

namespace cocos2d {

IMEDelegate::IMEDelegate() = default;

IMEDelegate::~IMEDelegate() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // Leaves no dangling pointer in the dispatcher. The derived part is already gone, so the base
    // didDetachWithIME is what runs.
    if (d->getAttachedIME() == this) d->detachIME(this);
}

bool IMEDelegate::attachWithIME() {
    if (!canAttachWithIME()) return false;
    Director::getInstance()->getEventDispatcher()->attachIME(this);
    return true;
}

bool IMEDelegate::detachWithIME() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (d->getAttachedIME() != this) return false;
    d->detachIME(this);
    return true;
}

bool IMEDelegate::isAttachedWithIME() const {
    return Director::getInstance()->getEventDispatcher()->getAttachedIME() == this;
}

}  // namespace cocos2d
