#pragma once
// A node with a second list of children that belong to the node itself (a widget's
// renderers), drawn along with the ordinary children but invisible to child lookups.
#include "2d/Node.h"

namespace cocos2d {

class ProtectedNode : public Node {
public:
    static ProtectedNode* create();
    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void removeProtectedChild(Node* child);
    const std::vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags) override;
    void collectDrawOrder(std::vector<const Node*>& out) const override;
    void onEnter() override;
    void onExit() override;

protected:
    ProtectedNode();
    std::vector<Node*> _protectedChildren;
    bool _protectedReorderDirty = false;
};

}  // namespace cocos2d
