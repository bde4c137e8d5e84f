/*
 * Keeps a tree of reference-counted nodes and walks it to record drawing. A parent retains its
 * children, while a child points back without owning. Adding a child or changing its z-order only
 * marks the parent's list dirty, and the sort waits for the next visit(), which then combines
 * transforms downwards and draws around the node itself. Entering and leaving spread down the
 * tree, and a child added to or removed from a running node enters or leaves with it.
 */
#include "2d/Node.h"

#include <algorithm>

#include "base/Director.h"
#include "base/EventDispatcher.h"

namespace cocos2d {
namespace {
// One rising counter serves all nodes, so among siblings of equal z the latest arrival has the
// highest number and is drawn last.
unsigned long long nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}
}  // namespace

Node* Node::create() {
    Node* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : _children) {
        // A child retained elsewhere outlives this node, so its back pointer must be cleared.
        child->_parent = nullptr;
        child->release();
    }
}

bool Node::init() { return true; }

std::string Node::getDescription() const { return "<Node | name = " + _name + ">"; }

void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    _localZOrder = localZOrder;
    // A fresh number places the node after siblings that already have the new z-order.
    _orderOfArrival = nextArrival();
    if (_parent) _parent->_reorderDirty = true;
}

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchorPoint) { _anchorPoint = anchorPoint; }
void Node::setContentSize(const Size& contentSize) { _contentSize = contentSize; }

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (child->_parent) return;  // a node has one parent
    child->retain();
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextArrival();
    child->_parent = this;
    _children.push_back(child);
    _reorderDirty = true;
    // Comes last, so that onEnter() already sees the parent and the updated child list.
    if (_running) child->onEnter();
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child) {
    // Null or a node that is not a child here is simply not found, and nothing happens.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    // Taken off the list before onExit(), so a nested removal of the same child finds nothing. The
    // release comes last because it may destroy the child.
    _children.erase(it);
    if (child->_running) child->onExit();
    child->_parent = nullptr;
    child->release();
}

void Node::removeAllChildren() {
    while (!_children.empty()) removeChild(_children.back());
}

void Node::removeFromParent() {
    if (_parent) _parent->removeChild(this);
}

void Node::onEnter() {
    _running = true;
    // Loops over a copy, since an onEnter() that adds or removes siblings would invalidate
    // iterators into the real list.
    for (Node* child : std::vector<Node*>(_children)) child->onEnter();
}

void Node::onExit() {
    _running = false;
    for (Node* child : std::vector<Node*>(_children)) child->onExit();
}

// The rightmost factor applies first: anchor to the origin, then scale, rotate and move. For a 100
// by 50 node with a centred anchor, scale 2 and position (200, 100), the corner (0, 0) goes to
// (-50, -25), (-100, -50) and finally (100, 50).
AffineTransform Node::getNodeToParentTransform() const {
    Vec2 anchorInPoints(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    return AffineTransform::translation(_position.x, _position.y) * AffineTransform::rotation(_rotation) *
           AffineTransform::scale(_scaleX, _scaleY) *
           AffineTransform::translation(-anchorInPoints.x, -anchorInPoints.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform is put on the left, so it applies after those of the nodes below
    // it.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Takes the extremes of all four transformed corners, because rotation can make any of them the
// outermost: a 100 by 50 node turned by 90 degrees gives a box of 50 by 100.
Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    Vec2 p[4] = {t.apply({0, 0}), t.apply({_contentSize.width, 0}), t.apply({0, _contentSize.height}),
                 t.apply({_contentSize.width, _contentSize.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::visit() {
    visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, 0);
}

void Node::sortChildren(std::vector<Node*>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
}

void Node::visitChildren(std::vector<Node*>& list, Renderer* renderer, const AffineTransform& t,
                         uint32_t flags, bool drawSelf) {
    inDrawOrder(
        list, [&](Node* child) { child->visit(renderer, t, flags); },
        [&] {
            if (drawSelf) draw(renderer, t, flags);
        });
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags) {
    // Hiding a node hides its whole subtree, and a pending sort waits until it is visible again.
    if (!_visible) return;
    if (_reorderDirty) {
        sortChildren(_children);
        _reorderDirty = false;
    }
    AffineTransform t = parentTransform * getNodeToParentTransform();
    visitChildren(_children, renderer, t, flags, true);
}

std::vector<Node*> Node::sortedCopy(const std::vector<Node*>& list) {
    std::vector<Node*> copy(list);
    sortChildren(copy);
    return copy;
}

// Follows the same order as visit(), but sorts a copy because a const method cannot reorder the
// real list.
void Node::collectDrawOrder(std::vector<const Node*>& out) const {
    if (!_visible) return;
    inDrawOrder(
        sortedCopy(_children), [&](Node* child) { child->collectDrawOrder(out); }, [&] { out.push_back(this); });
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

}  // namespace cocos2d
