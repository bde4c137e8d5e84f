#include "2d/Scene.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {

class Tracked : public Ref {
public:
    explicit Tracked(bool* alive) : _alive(alive) { *_alive = true; }
    ~Tracked() override { *_alive = false; }

private:
    bool* _alive;
};

class DirectorTest : public testsupport::HeadlessTest {};

// What an input handler queues on the renderer runs in that frame's render pass, before
// the pool releases what the handler autoreleased.
TEST_F(DirectorTest, HandlerWorkRunsBeforeThePoolDrains) {
    auto* director = Director::getInstance();
    auto* scene = Scene::create();
    auto* button = Node::create();
    button->setContentSize(Size(480, 320));
    scene->addChild(button);
    director->runWithScene(scene);
    frame();

    bool alive = false, aliveWhenRun = false, ran = false;
    CustomCommand command;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        (new Tracked(&alive))->autorelease();
        command.init(0);
        command.func = [&] {
            ran = true;
            aliveWhenRun = alive;
        };
        director->getRenderer()->addCommand(&command);
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    view->handleMousePress(10, 10);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(alive);
    frame();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(aliveWhenRun);
    EXPECT_FALSE(alive);
}

TEST_F(DirectorTest, QueueStillRunsWhileAnimationIsStopped) {
    auto* director = Director::getInstance();
    director->stopAnimation();
    bool ran = false;
    CustomCommand command;
    command.func = [&] { ran = true; };
    director->getRenderer()->addCommand(&command);
    unsigned long long presented = view->getPresentedFrames();
    frame();
    EXPECT_TRUE(ran);
    EXPECT_EQ(view->getPresentedFrames(), presented);  // nothing drawn or presented
    director->startAnimation();
    frame();
    EXPECT_EQ(view->getPresentedFrames(), presented + 1);
}

TEST_F(DirectorTest, TouchGoesToFrontMostVisibleClaimer) {
    auto* director = Director::getInstance();
    auto* scene = Scene::create();
    auto* back = Node::create();
    auto* front = Node::create();
    auto* hidden = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    scene->addChild(hidden, 2);
    hidden->setVisible(false);
    director->runWithScene(scene);
    std::vector<std::string> got;
    auto listen = [&](Node* node, const std::string& name, bool claim) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&got, name, claim](Touch*, Event*) {
            got.push_back(name + ":began");
            return claim;
        };
        l->onTouchEnded = [&got, name](Touch*, Event*) { got.push_back(name + ":ended"); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    };
    listen(back, "back", true);
    listen(front, "front", false);
    listen(hidden, "hidden", true);
    view->handleMousePress(5, 5);
    view->handleMouseRelease(5, 5);
    EXPECT_EQ(got, (std::vector<std::string>{"front:began", "back:began", "back:ended"}));
}

TEST_F(DirectorTest, FrameCoordinatesMapToWorldWithYUp) {
    Vec2 p = view->frameToWorld(10, 20);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 300);
    installView(Size(960, 640));
    p = view->frameToWorld(960, 0);
    EXPECT_FLOAT_EQ(p.x, 480);
    EXPECT_FLOAT_EQ(p.y, 320);
}

}  // namespace
