#include "base/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "2d/Node.h"
#include "base/Director.h"
#include "base/EventListener.h"
#include "base/IMEDelegate.h"

namespace cocos2d {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (EventListener* l : _listeners) l->release();
    delete _touch;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered) return;
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    if (_touchOwner == listener) _touchOwner = nullptr;
    listener->_registered = false;
    listener->_node = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners) {
        if (l->_node == node) doomed.push_back(l);
    }
    for (EventListener* l : doomed) removeEventListener(l);
}

std::vector<EventListener*> EventDispatcher::orderedListeners(int type) const {
    std::vector<const Node*> order;
    Director* director = Director::getInstance();
    if (Node* scene = director->getRunningSceneNode()) scene->collectDrawOrder(order);
    if (Node* overlay = director->getNotificationNode()) overlay->collectDrawOrder(order);
    std::unordered_map<const Node*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;

    std::vector<std::pair<size_t, EventListener*>> found;
    for (EventListener* l : _listeners) {
        if (static_cast<int>(l->getType()) != type || !l->isEnabled()) continue;
        auto it = rank.find(l->_node);
        if (it != rank.end()) found.emplace_back(it->second, l);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<EventListener*> result;
    for (auto& f : found) {
        f.second->retain();
        result.push_back(f.second);
    }
    return result;
}

namespace {
void releaseAll(std::vector<EventListener*>& list) {
    for (EventListener* l : list) l->release();
}

// Visible up to the running scene or the notification node, as touches require.
bool isShownInRunningTree(const Node* node) {
    const Node* top = nullptr;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        top = n;
    }
    Director* director = Director::getInstance();
    return top && (top == director->getRunningSceneNode() || top == director->getNotificationNode());
}
}  // namespace

bool EventDispatcher::keepTouchOwner() {
    auto* owner = static_cast<EventListenerTouchOneByOne*>(_touchOwner);
    if (isShownInRunningTree(owner->_node)) return true;
    // Its node left the scene or was hidden while the press was held: the press ends here,
    // without a move or a release reaching that node.
    _touchOwner = nullptr;
    owner->retain();
    Event event;
    if (owner->onTouchCancelled) owner->onTouchCancelled(_touch, &event);
    owner->release();
    return false;
}

void EventDispatcher::dispatchTouchBegan(const Vec2& location) {
    delete _touch;
    _touch = new Touch(location);
    _touchOwner = nullptr;
    auto listeners = orderedListeners(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE));
    for (EventListener* l : listeners) {
        if (!l->_registered) continue;
        auto* touch = static_cast<EventListenerTouchOneByOne*>(l);
        Event event;
        bool claimed = touch->onTouchBegan && touch->onTouchBegan(_touch, &event);
        if (claimed) {
            _touchOwner = l;
            if (touch->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    releaseAll(listeners);
}

void EventDispatcher::dispatchTouchMoved(const Vec2& location) {
    if (!_touch || !_touchOwner) return;
    _touch->setLocation(location);
    if (!keepTouchOwner()) return;
    auto* owner = static_cast<EventListenerTouchOneByOne*>(_touchOwner);
    owner->retain();
    Event event;
    if (owner->onTouchMoved) owner->onTouchMoved(_touch, &event);
    owner->release();
}

void EventDispatcher::dispatchTouchEnded(const Vec2& location) {
    if (!_touch) return;
    _touch->setLocation(location);
    if (_touchOwner && keepTouchOwner()) {
        auto* owner = static_cast<EventListenerTouchOneByOne*>(_touchOwner);
        _touchOwner = nullptr;
        owner->retain();
        Event event;
        if (owner->onTouchEnded) owner->onTouchEnded(_touch, &event);
        owner->release();
    }
    delete _touch;
    _touch = nullptr;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed, bool ctrl, bool shift) {
    EventKeyboard event(key, pressed, ctrl, shift);
    auto listeners = orderedListeners(static_cast<int>(EventListener::Type::KEYBOARD));
    for (EventListener* l : listeners) {
        if (!l->_registered) continue;
        auto* kb = static_cast<EventListenerKeyboard*>(l);
        auto& handler = pressed ? kb->onKeyPressed : kb->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    releaseAll(listeners);
    if (!event.isStopped() && pressed && _ime) _ime->handleKey(event);
}

void EventDispatcher::dispatchText(const std::string& utf8) {
    if (_ime && !utf8.empty()) _ime->insertText(utf8.data(), utf8.size());
}

void EventDispatcher::attachIME(IMEDelegate* delegate) {
    if (_ime == delegate) return;
    IMEDelegate* previous = _ime;
    _ime = delegate;
    if (previous) previous->didDetachWithIME();
    if (delegate) delegate->didAttachWithIME();
}

void EventDispatcher::detachIME(IMEDelegate* delegate) {
    if (_ime != delegate || !delegate) return;
    _ime = nullptr;
    delegate->didDetachWithIME();
}

}  // namespace cocos2d
