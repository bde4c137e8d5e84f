/*
 * Turns a checked node tree into engine nodes, depth first. For each entry createOfKind picks the
 * reader, applyCommon sets the shared properties, and buildNode then recurses and attaches the
 * children. A null from any reader ends the whole build, with the reason set at the node that
 * failed. Recursion has no depth limit of its own and relies on checkNodeFile having run first.
 */
#include "loader/NodeTreeBuilder.h"

#include <utility>

#include "2d/Node.h"
#include "loader/KindReaders.h"
#include "loader/NodeFileCheck.h"

namespace cocos2d {
namespace loader {
namespace {

using nodefile::NodeOptions;
using nodefile::NodeTree;

// A new kind needs a case here as well as in the checker; without one it would become a plain
// node.
Node* createOfKind(const NodeTree& tree, const ReadContext& context) {
    switch (tree.options_type()) {
    case NodeOptions::Sprite: return readSprite(tree, context);
    case NodeOptions::Text: return readText(tree, context);
    case NodeOptions::Panel: return readPanel(tree, context);
    case NodeOptions::Button: return readButton(tree, context);
    case NodeOptions::TextField: return readTextField(tree, context);
    case NodeOptions::NONE: break;
    }
    return readPlainNode(tree, context);
}

// The properties every kind has; the size is the reader's, as each kind takes it differently.
void applyCommon(Node& node, const NodeTree& tree) {
    // Runs after the reader, so these values replace any the reader set. Optional fields that are
    // absent leave the object's value alone, while z order, visibility, opacity and tag are always
    // written, with the schema's default when the file omits them.
    if (tree.name()) node.setName(tree.name()->str());
    if (const auto* p = tree.position()) node.setPosition(Vec2(p->x(), p->y()));
    if (const auto* a = tree.anchor_point()) node.setAnchorPoint(Vec2(a->x(), a->y()));
    node.setLocalZOrder(tree.local_z_order());
    node.setVisible(tree.visible());
    if (const auto* c = tree.color()) node.setColor(Color3B(c->r(), c->g(), c->b()));
    node.setOpacity(tree.opacity());
    node.setTag(tree.tag());
}

}  // namespace

NodeTreeBuilder::NodeTreeBuilder(std::string nodeFilePath) : _nodeFilePath(std::move(nodeFilePath)) {}

Node* NodeTreeBuilder::build(const NodeTree& root, std::string& reason) const {
    return buildNode(root, nodeLabel(root, 0), reason);
}

Node* NodeTreeBuilder::buildNode(const NodeTree& tree, const std::string& path, std::string& reason) const {
    // Nodes made so far are autoreleased, so an early return leaks nothing.
    Node* node = createOfKind(tree, ReadContext{_nodeFilePath, path});
    if (!node) {
        reason = "node " + path + ": the engine could not make it";
        return nullptr;
    }
    applyCommon(*node, tree);
    if (const auto* children = tree.children()) {
        for (flatbuffers::uoffset_t i = 0; i < children->size(); ++i) {
            const NodeTree& entry = *children->Get(i);
            // The child is complete, its own subtree included, before it is attached, and its z
            // order is already set for the addChild call below.
            Node* child = buildNode(entry, path + "/" + nodeLabel(entry, i), reason);
            if (!child) return nullptr;
            node->addChild(child, child->getLocalZOrder());
        }
    }
    return node;
}

}  // namespace loader
}  // namespace cocos2d
