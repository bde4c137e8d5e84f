/*
 * Steps the director one frame at a time on a headless view and checks what a frame does with
 * queued render work, touches and redraw requests. Input goes in through the view, listeners or
 * the renderer queue pick it up, and the next frame runs the queue and drains the autorelease
 * pool. The idle tests replace the director's clock with a number they advance themselves, then
 * compare the count of presented frames before and after a pass of the main loop. Commands are
 * queued by address, so they live in the test or the fixture until the frame that runs them.
 */
#include <cmath>
#include <functional>

#include "2d/Scene.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {

// Writes its lifetime into a flag owned by the test: true from construction, false from
// destruction. The flag has to outlive the object, since the destructor still writes to it.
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
            // The order has to be sampled here: once the frame is over, the command has run and
            // the object is gone, whichever came first.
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

// The z orders are 0, 1 and 2. The hidden node is front-most but hears nothing, the front one
// declines by returning false and so gets no end, and the back one claims the touch and gets its
// end too.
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
        // The name and the claim are copied because they are parameters that end with this call,
        // long before the touch arrives.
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

// Frame y runs down from the top: 20 in a 320 high frame is world y 320 - 20 = 300. In the 960x640
// frame two pixels make one world unit, so the top right corner becomes (480, 320).
TEST_F(DirectorTest, FrameCoordinatesMapToWorldWithYUp) {
    Vec2 p = view->frameToWorld(10, 20);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 300);
    installView(Size(960, 640));
    p = view->frameToWorld(960, 0);
    EXPECT_FLOAT_EQ(p.x, 480);
    EXPECT_FLOAT_EQ(p.y, 320);
}

// A frame draws and presents only when something may have changed on screen; the queue
// still runs and the pool still drains in every frame.
class IdleFrameTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Director::getInstance()->setClock([this] { return now; });
        Director::getInstance()->runWithScene(Scene::create());
        // Uses up the redraw that the new scene causes, so the tests start from an idle director.
        Director::getInstance()->mainLoop();
    }
    // Whether one frame of the main loop presented.
    bool presents() {
        const unsigned long long before = view->getPresentedFrames();
        Director::getInstance()->mainLoop();
        return view->getPresentedFrames() > before;
    }
    double now = 100.0;
    CustomCommand command;
};

TEST_F(IdleFrameTest, DrawsOnlyAfterSomethingChanged) {
    auto* director = Director::getInstance();
    // The cases share one director and run in order: removing the box needs the case before it to
    // have set one.
    const struct {
        const char* name;
        std::function<void()> change;
        bool draws;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a hover without a press", [this] { view->handleMouseMove(10, 10); }, false},
        {"a press and release", [this] { view->handleMousePress(10, 10); view->handleMouseRelease(10, 10); }, true},
        {"a key", [this] { view->handleKey(KeyCode::KEY_A, true, false, false); }, true},
        {"typed text", [this] { view->handleText("a"); }, true},
        {"a resize", [this] { view->setFrameSize(480, 320); }, true},
        {"queued render work", [this, director] { director->getRenderer()->addCommand(&command); }, true},
        {"a box", [director] { director->setNotificationNode(Node::create()); }, true},
        {"the box goes", [director] { director->setNotificationNode(nullptr); }, true},
        {"a new scene", [director] { director->runWithScene(Scene::create()); }, true},
        {"a redraw asked for", [director] { director->requestRedraw(); }, true},
        {"coming back to the foreground", [director] { director->startAnimation(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Asked before the frame runs, because presenting clears the request. A wait of zero means
        // draw now, and an infinite one means that nothing is scheduled.
        EXPECT_EQ(director->isRedrawDue(), c.draws);
        EXPECT_EQ(director->getIdleWait() == 0.0, c.draws);
        EXPECT_EQ(presents(), c.draws);
        EXPECT_FALSE(presents());  // and then nothing more
        EXPECT_TRUE(std::isinf(director->getIdleWait()));
    }
}

// With the clock at 100, the redraw is due at 100.5: at 100.25 a quarter second is left and
// nothing is presented, at 100.5 one frame is. The infinite wait at the end shows that the later
// request left nothing pending.
TEST_F(IdleFrameTest, ATimedRedrawComesDueAtItsTimeOnce) {
    auto* director = Director::getInstance();
    director->requestRedrawAt(director->getTotalTime() + 0.5);
    director->requestRedrawAt(director->getTotalTime() + 2.0);  // the earlier one stands
    EXPECT_DOUBLE_EQ(director->getIdleWait(), 0.5);
    now += 0.25;
    EXPECT_DOUBLE_EQ(director->getIdleWait(), 0.25);
    EXPECT_FALSE(presents());
    now += 0.25;
    EXPECT_EQ(director->getIdleWait(), 0.0);
    EXPECT_TRUE(presents());
    EXPECT_FALSE(presents());
    EXPECT_TRUE(std::isinf(director->getIdleWait()));
}

}  // namespace
