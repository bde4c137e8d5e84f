/*
 * Keeps a second child list beside Node's own, holding one reference to each entry from the time
 * it is added until it is removed or the node is destroyed. Entering and leaving are passed on to
 * this list after Node has handled them. Adding only marks the list as unsorted; visit() sorts it
 * in place, while the const collectDrawOrder() works on sorted copies.
 */
#include "2d/ProtectedNode.h"

#include <algorithm>

namespace cocos2d {

ProtectedNode* ProtectedNode::create() {
    auto* node = new ProtectedNode();
    node->init();
    node->autorelease();
    return node;
}

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode() {
    // A child may outlive this node if something else holds it, so its parent pointer is cleared
    // before the reference is given up.
    for (Node* child : _protectedChildren) {
        child->setParent(nullptr);
        child->release();
    }
}

void ProtectedNode::addProtectedChild(Node* child) { addProtectedChild(child, child ? child->getLocalZOrder() : 0); }

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    // Also stops the same child from being added twice, since the first add gave it a parent.
    if (!child || child->getParent()) return;
    child->retain();
    child->setLocalZOrder(localZOrder);
    child->setParent(this);
    _protectedChildren.push_back(child);
    _protectedReorderDirty = true;
    if (_running) child->onEnter();
}

void ProtectedNode::removeProtectedChild(Node* child) {
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it == _protectedChildren.end()) return;
    // Erased before onExit() runs, so `it` is no longer needed if that call changes the list.
    _protectedChildren.erase(it);
    if (child->isRunning()) child->onExit();
    child->setParent(nullptr);
    child->release();
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    // Walks a copy, because a child's onEnter() may add or remove protected children and so
    // invalidate the list's iterators.
    for (Node* child : std::vector<Node*>(_protectedChildren)) child->onEnter();
}

void ProtectedNode::onExit() {
    Node::onExit();
    for (Node* child : std::vector<Node*>(_protectedChildren)) child->onExit();
}

void ProtectedNode::collectDrawOrder(std::vector<const Node*>& out) const {
    if (!_visible) return;
    inDrawOrder(
        sortedCopy(_protectedChildren), [&](Node* child) { child->collectDrawOrder(out); },
        [&] { out.push_back(this); });
    for (Node* child : sortedCopy(_children)) child->collectDrawOrder(out);
}

void ProtectedNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags) {
    if (!_visible) return;
    if (_reorderDirty) {
        sortChildren(_children);
        _reorderDirty = false;
    }
    if (_protectedReorderDirty) {
        sortChildren(_protectedChildren);
        _protectedReorderDirty = false;
    }
    AffineTransform t = parentTransform * getNodeToParentTransform();
    // The node's own renderers come first, so its ordinary children draw over them.
    visitChildren(_protectedChildren, renderer, t, flags, true);
    for (Node* child : _children) child->visit(renderer, t, flags);
}

}  // namespace cocos2d
