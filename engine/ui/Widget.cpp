/*
 * Ties one touch listener, present only while touch is enabled, to a highlight state and the
 * user's callbacks. A touch that onTouchBegan accepts goes on to the move handler and then to the
 * end or cancel handler; one it refuses is not followed. Each of these handlers sets the highlight
 * before it reports the event, and changes of look pass through updatePressState to hooks that
 * subclasses override. Sizing is separate: the custom size is remembered while the content size
 * may follow the renderer.
 */
#include "ui/Widget.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "ui/KeepAlive.h"

namespace cocos2d {
namespace ui {

Widget* Widget::create() {
    auto* widget = new Widget();
    widget->init();
    widget->autorelease();
    return widget;
}

Widget::Widget() = default;

// The listener's lambdas hold a raw pointer to this widget, so the listener has to leave the
// dispatcher before the widget is gone.
Widget::~Widget() { setTouchEnabled(false); }

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    return true;
}

std::string Widget::getDescription() const { return "<Widget | name = " + _name + ">"; }

void Widget::setTouchEnabled(bool enabled) {
    // Enabling twice would otherwise register a second listener and lose the pointer to the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
    } else if (_touchListener) {
        dispatcher->removeEventListener(_touchListener.get());
        _touchListener.reset();
        _highlighted = false;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    // Without a listener the stored flag is enough: setTouchEnabled passes it on when it makes the
    // next one.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // A press held while disabling is forgotten, so enabling again shows the normal look, not the
    // pressed one.
    if (!enabled) _highlighted = false;
    updatePressState();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updatePressState();
}

// Disabled wins over highlighted: setHighlighted(true) on a disabled widget stores the flag but
// still calls the disabled hook.
void Widget::updatePressState() {
    if (!_enabled) {
        onPressStateChangedToDisabled();
    } else if (_highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setCustomSize(const Size& size) {
    // Cleared first, or setContentSize would take the renderer's size instead of this one.
    _ignoreSize = false;
    _customSize = size;
    setContentSize(size);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    setContentSize(ignore ? getVirtualRendererSize() : _customSize);
}

void Widget::setContentSize(const Size& contentSize) {
    // Kept only outside the ignoring mode, so the custom size survives it. With a custom size of
    // 100 x 40 and a renderer of 64 x 64, ignoring gives 64 x 64 and ending it brings 100 x 40
    // back.
    if (!_ignoreSize) _customSize = contentSize;
    ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : contentSize);
    onSizeChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, _contentSize.width, _contentSize.height).containsPoint(p);
}

bool Widget::isShownInTree() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!_enabled || !_touchEnabled || !isShownInTree()) return false;
    _touchBeganPosition = touch->getLocation();
    if (!hitTest(_touchBeganPosition)) return false;
    KeepAlive keep(this);
    setHighlighted(true);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    KeepAlive keep(this);
    // Sliding off the widget drops the highlight without ending the press; sliding back restores
    // it.
    setHighlighted(_enabled && isShownInTree() && hitTest(_touchMovePosition));
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    KeepAlive keep(this);
    // A widget hidden or disabled while the press was held gives no click.
    const bool inside = _enabled && _touchEnabled && isShownInTree() && hitTest(_touchEndPosition);
    // The click is already decided, so a hook that hides or disables the widget here cannot turn
    // it into a cancel.
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch*, Event*) {
    KeepAlive keep(this);
    setHighlighted(false);
    cancelUpEvent();
}

// The callbacks run from copies: one may replace the listeners while it runs.
void Widget::pushDownEvent() {
    if (auto callback = _touchEventCallback) callback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (auto callback = _touchEventCallback) callback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    if (auto callback = _touchEventCallback) callback(this, TouchEventType::ENDED);
    // Read after the touch callback has run, so a click listener set during ENDED gets this same
    // click.
    if (auto click = _clickEventCallback) click(this);
}

void Widget::cancelUpEvent() {
    if (auto callback = _touchEventCallback) callback(this, TouchEventType::CANCELED);
}

}  // namespace ui
}  // namespace cocos2d
