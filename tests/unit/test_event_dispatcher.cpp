// The event dispatcher: what happens to a claimed touch whose node stops being shown.
#include <functional>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "TestSupport.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

using namespace cocos2d;

namespace {

class EventDispatcherTest : public testsupport::HeadlessTest {};

TEST_F(EventDispatcherTest, AClaimedTouchIsCancelledWhenItsNodeIsRemovedOrHiddenBeforeTheRelease) {
    // `change` is applied while the touch is claimed. With `moveFirst` the next event after it is
    // a move, otherwise it is the release, so the cancel is checked from both sides.
    struct Case {
        const char* name;
        std::function<void(Node* parent, Node* node)> change;
        bool moveFirst;
    };
    const Case cases[] = {
        {"removed, then released", [](Node*, Node* node) { node->removeFromParent(); }, false},
        {"parent removed, moved", [](Node* parent, Node*) { parent->removeFromParent(); }, true},
        {"hidden, then released", [](Node*, Node* node) { node->setVisible(false); }, false},
        {"parent hidden, moved", [](Node* parent, Node*) { parent->setVisible(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = Scene::create();
        auto* parent = Node::create();
        auto* node = Node::create();
        node->retain();  // alive after removal, as a node held elsewhere is
        scene->addChild(parent);
        parent->addChild(node);
        Director::getInstance()->runWithScene(scene);
        // The listener's lambdas refer to this vector, which lives for one pass of the loop; the
        // director is reset at the end of the pass while it still exists.
        std::vector<std::string> got;
        auto* l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch. Without the claim the listener would get no move, end
        // or cancel for it.
        l->onTouchBegan = [&got](Touch*, Event*) {
            got.push_back("began");
            return true;
        };
        l->onTouchMoved = [&got](Touch*, Event*) { got.push_back("moved"); };
        l->onTouchEnded = [&got](Touch*, Event*) { got.push_back("ended"); };
        l->onTouchCancelled = [&got](Touch*, Event*) { got.push_back("cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);

        view->handleMousePress(5, 5);
        view->handleMouseMove(6, 6);
        c.change(parent, node);
        if (c.moveFirst) view->handleMouseMove(7, 7);
        view->handleMouseRelease(7, 7);
        view->handleMousePress(5, 5);  // not shown: not offered a new touch either
        view->handleMouseRelease(5, 5);
        // One list fits all four cases: the move to (7, 7) adds no second "moved", the release
        // gives "cancelled" in place of "ended", the cancel comes once, and the second press adds
        // no "began".
        EXPECT_EQ(got, (std::vector<std::string>{"began", "moved", "cancelled"}));

        node->release();
        Director::getInstance()->reset();
        installView(Size(480, 320));
    }
}

TEST_F(EventDispatcherTest, AClaimedTouchStillShownGetsItsMovesAndRelease) {
    auto* scene = Scene::create();
    auto* node = Node::create();
    scene->addChild(node);
    Director::getInstance()->runWithScene(scene);
    // The overlay hangs on the director as its notification node and not in the scene, and the
    // listener sits on its child. A check that looks for the running scene above a node would
    // wrongly cancel this touch.
    auto* overlay = Node::create();
    auto* onOverlay = Node::create();
    overlay->addChild(onOverlay);
    Director::getInstance()->setNotificationNode(overlay);
    std::vector<std::string> got;
    // The scene's node is registered first and would claim a touch too, yet the expected list
    // holds the overlay's events alone.
    for (Node* n : {node, onOverlay}) {
        auto* l = EventListenerTouchOneByOne::create();
        // Captured by value because it ends with each pass, while the lambdas are called after the
        // loop; `got` outlives those calls and is captured by reference.
        const std::string who = n == node ? "scene" : "overlay";
        l->onTouchBegan = [&got, who](Touch*, Event*) {
            got.push_back(who + ":began");
            return true;
        };
        l->onTouchMoved = [&got, who](Touch*, Event*) { got.push_back(who + ":moved"); };
        l->onTouchEnded = [&got, who](Touch*, Event*) { got.push_back(who + ":ended"); };
        l->onTouchCancelled = [&got, who](Touch*, Event*) { got.push_back(who + ":cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    view->handleMousePress(5, 5);
    view->handleMouseMove(6, 6);
    view->handleMouseRelease(6, 6);
    EXPECT_EQ(got, (std::vector<std::string>{"overlay:began", "overlay:moved", "overlay:ended"}));
}

}  // namespace
