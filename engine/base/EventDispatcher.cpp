/*
 * Routes touches, keys and text to whoever should get them at that moment. A press is offered to
 * the eligible listeners in reverse draw order; the one that claims it becomes the touch owner,
 * and moves and the release go to the owner alone, after a check that its node is still shown.
 * Keys walk a list built the same way and then reach the attached IME delegate unless a handler
 * stopped them. Handlers may change the registrations while they run, so dispatch works on a
 * retained copy of the list.
 */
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
    // Released once out of the list: whatever a release runs finds the dispatcher empty.
    const std::vector<RefPtr<EventListener>> listeners = std::move(_listeners);
    _listeners.clear();
    delete _touch;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener serves one node at a time, so adding it again is ignored until it has been
    // removed. The node is not retained: its listeners must be removed before it is destroyed.
    if (!listener || !node || listener->_registered) return;
    _listeners.push_back(listener);
    listener->_registered = true;
    listener->_node = node;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == _listeners.end()) return;
    // Keeps the listener alive for the writes below, even if the list held its last reference.
    const RefPtr<EventListener> removed = std::move(*it);
    _listeners.erase(it);
    // An owner removed while the press is held gets no cancel call; the rest of the press reaches
    // nobody.
    if (_touchOwner == listener) _touchOwner = nullptr;
    listener->_registered = false;
    listener->_node = nullptr;
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Gathered first, because removeEventListener erases from the list being walked.
    std::vector<RefPtr<EventListener>> doomed;
    for (const auto& l : _listeners) {
        if (l->_node == node) doomed.push_back(l);
    }
    for (const auto& l : doomed) removeEventListener(l.get());
}

// Ranks nodes by their place in the draw order, scene before overlay, and sorts by falling rank.
// If the scene draws A then B and the overlay is C, the ranks are 0, 1 and 2, and the listeners of
// C come first, then those of B and A. Listeners whose node is not in the draw order are left out.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(int type) const {
    std::vector<const Node*> order;
    Director* director = Director::getInstance();
    if (Node* scene = director->getRunningSceneNode()) scene->collectDrawOrder(order);
    if (Node* overlay = director->getNotificationNode()) overlay->collectDrawOrder(order);
    std::unordered_map<const Node*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = i;

    std::vector<std::pair<size_t, EventListener*>> found;
    for (const auto& l : _listeners) {
        if (static_cast<int>(l->getType()) != type || !l->isEnabled()) continue;
        auto it = rank.find(l->_node);
        if (it != rank.end()) found.emplace_back(it->second, l.get());
    }
    // Stable, so that listeners on the same node keep the order in which they were added.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RefPtr<EventListener>> result;
    for (auto& f : found) result.push_back(f.second);
    return result;
}

namespace {
// Visible up to the running scene or the notification node, as touches require.
bool isShownInRunningTree(const Node* node) {
    // Ends as the root of the node's parent chain; it stays null for a null node, which then
    // counts as not shown.
    const Node* top = nullptr;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        top = n;
    }
    Director* director = Director::getInstance();
    return top && (top == director->getRunningSceneNode() || top == director->getNotificationNode());
}
}  // namespace

// Callers must have checked that there is an owner, since it is dereferenced at once.
bool EventDispatcher::keepTouchOwner() {
    auto* owner = static_cast<EventListenerTouchOneByOne*>(_touchOwner);
    if (isShownInRunningTree(owner->_node)) return true;
    // Its node left the scene or was hidden while the press was held: the press ends here,
    // without a move or a release reaching that node.
    _touchOwner = nullptr;
    // The cancel handler may remove its own listener, so a reference is held until the call
    // returns.
    const RefPtr<EventListener> hold = owner;
    Event event;
    if (owner->onTouchCancelled) owner->onTouchCancelled(_touch, &event);
    return false;
}

void EventDispatcher::dispatchTouchBegan(const Vec2& location) {
    delete _touch;
    _touch = new Touch(location);
    _touchOwner = nullptr;
    auto listeners = orderedListeners(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE));
    for (const auto& l : listeners) {
        // A handler called earlier in this loop may have removed this listener; the copy keeps it
        // alive, but it must no longer be called.
        if (!l->_registered) continue;
        auto* touch = static_cast<EventListenerTouchOneByOne*>(l.get());
        Event event;
        bool claimed = touch->onTouchBegan && touch->onTouchBegan(_touch, &event);
        if (claimed) {
            _touchOwner = l.get();
            // Without swallowing, the press is still offered to the listeners behind, and a later
            // claimer takes over as owner.
            if (touch->isSwallowTouches()) break;
        }
        // Stopping the event hides the press from the listeners behind even if nobody has claimed
        // it.
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchMoved(const Vec2& location) {
    if (!_touch || !_touchOwner) return;
    // Set before the owner is checked, so that a cancel handler sees the latest position too.
    _touch->setLocation(location);
    if (!keepTouchOwner()) return;
    auto* owner = static_cast<EventListenerTouchOneByOne*>(_touchOwner);
    const RefPtr<EventListener> hold = owner;
    Event event;
    if (owner->onTouchMoved) owner->onTouchMoved(_touch, &event);
}

void EventDispatcher::dispatchTouchEnded(const Vec2& location) {
    if (!_touch) return;
    _touch->setLocation(location);
    if (_touchOwner && keepTouchOwner()) {
        auto* owner = static_cast<EventListenerTouchOneByOne*>(_touchOwner);
        // Cleared before the handler runs, since the press is over whatever the handler does, such
        // as removing its own listener.
        _touchOwner = nullptr;
        const RefPtr<EventListener> hold = owner;
        Event event;
        if (owner->onTouchEnded) owner->onTouchEnded(_touch, &event);
    }
    delete _touch;
    _touch = nullptr;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed, bool ctrl, bool shift) {
    // One event serves the whole walk, so that a stop by any handler is still seen at the end and
    // keeps the key from the IME delegate.
    EventKeyboard event(key, pressed, ctrl, shift);
    auto listeners = orderedListeners(static_cast<int>(EventListener::Type::KEYBOARD));
    for (const auto& l : listeners) {
        if (!l->_registered) continue;
        auto* kb = static_cast<EventListenerKeyboard*>(l.get());
        auto& handler = pressed ? kb->onKeyPressed : kb->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    if (!event.isStopped() && pressed && _ime) _ime->handleKey(event);
}

void EventDispatcher::dispatchText(const std::string& utf8) {
    if (_ime && !utf8.empty()) _ime->insertText(utf8.data(), utf8.size());
}

void EventDispatcher::attachIME(IMEDelegate* delegate) {
    if (_ime == delegate) return;
    IMEDelegate* previous = _ime;
    // Switched before the callbacks, so the previous delegate already finds itself detached and a
    // detachWithIME call from its callback does nothing.
    _ime = delegate;
    if (previous) previous->didDetachWithIME();
    if (delegate) delegate->didAttachWithIME();
}

void EventDispatcher::detachIME(IMEDelegate* delegate) {
    // A late detach from a delegate that has been replaced must not cut off its successor.
    if (_ime != delegate || !delegate) return;
    _ime = nullptr;
    delegate->didDetachWithIME();
}

}  // namespace cocos2d
