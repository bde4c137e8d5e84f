/*
 * Checks how a node tree is walked: drawing order, visibility, transforms, lookup by name and
 * reference counts. Probe nodes append their names to a list owned by the test, and visit() is
 * called on the root directly with a null renderer, so nothing is really rendered. Nodes come
 * autoreleased, so the tests clear the current pool themselves to drop those references.
 */
#include "2d/Node.h"
#include "2d/ProtectedNode.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {

// Records the order in which nodes draw.
class Probe : public Node {
public:
    // The list is borrowed and must outlive each draw. The creating reference goes to the pool, so
    // the caller holds none.
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = new Probe();
        p->_log = log;
        p->setName(name);
        p->autorelease();
        return p;
    }
    void draw(Renderer*, const AffineTransform& t, uint32_t) override {
        _log->push_back(getName());
        lastTransform = t;
    }
    AffineTransform lastTransform;

private:
    std::vector<std::string>* _log = nullptr;
};

TEST(Node, ChildrenDrawInLocalZOrderStableAmongEquals) {
    std::vector<std::string> order;
    auto* root = Probe::create(&order, "root");
    root->addChild(Probe::create(&order, "a"), 1);
    root->addChild(Probe::create(&order, "b"), -1);
    root->addChild(Probe::create(&order, "c"), 1);
    root->addChild(Probe::create(&order, "d"), 0);
    root->addChild(Probe::create(&order, "e"), -1);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    // Negative orders draw before the parent and the rest after it: b and e (-1), root, d (0), a
    // and c (1). Equal orders keep the order of adding.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "root", "d", "a", "c"}));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Node, ChildByNameParentAndReferences) {
    auto* parent = Node::create();
    // This reference carries the parent through the pool clear below, where the child's count
    // drops from 2 to 1, the one its parent holds.
    parent->retain();
    auto* child = Node::create();
    child->setName("Button_True");
    parent->addChild(child, 3);
    EXPECT_EQ(child->getReferenceCount(), 2u);  // pool + parent
    EXPECT_EQ(parent->getChildByName("Button_True"), child);
    EXPECT_EQ(parent->getChildByName("button_true"), nullptr);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(child->getReferenceCount(), 1u);
    parent->release();
}

TEST(Node, InvisibleNodesAndTheirChildrenAreNotDrawn) {
    std::vector<std::string> order;
    auto* root = Probe::create(&order, "root");
    auto* hidden = Probe::create(&order, "hidden");
    hidden->addChild(Probe::create(&order, "under"));
    hidden->setVisible(false);
    root->addChild(hidden);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"root"}));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Node, TransformAppliesPositionAnchorAndParent) {
    std::vector<std::string> order;
    auto* root = Probe::create(&order, "root");
    root->setPosition(Vec2(240, 160));
    auto* child = Probe::create(&order, "child");
    child->setContentSize(Size(100, 40));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(Vec2(10, 20));
    root->addChild(child);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    Vec2 origin = child->lastTransform.apply(Vec2(0, 0));
    // The anchor moves the origin back by half of 100x40, that is (50, 20), giving (200, 160) in
    // world space.
    EXPECT_FLOAT_EQ(origin.x, 240 + 10 - 50);
    EXPECT_FLOAT_EQ(origin.y, 160 + 20 - 20);
    // World (250, 180) is where the child's anchor sits, so in its own space it is the middle,
    // (50, 20).
    Vec2 local = child->convertToNodeSpace(Vec2(250, 180));
    EXPECT_FLOAT_EQ(local.x, 50);
    EXPECT_FLOAT_EQ(local.y, 20);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ProtectedNode, ProtectedChildrenDrawButAreNotFoundByName) {
    std::vector<std::string> order;
    auto* widget = ProtectedNode::create();
    auto* renderer = Probe::create(&order, "renderer");
    widget->addProtectedChild(renderer);
    widget->addChild(Probe::create(&order, "child"));
    widget->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"renderer", "child"}));
    EXPECT_EQ(widget->getChildByName("renderer"), nullptr);
    EXPECT_EQ(renderer->getParent(), widget);  // transforms and visibility follow the owner
    widget->removeProtectedChild(renderer);
    // The renderer can still be asked after its removal because the pool holds its creating
    // reference until the clear below.
    EXPECT_EQ(renderer->getParent(), nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
