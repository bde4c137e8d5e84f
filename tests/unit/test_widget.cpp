/*
 * Sends presses, moves and releases to the view and checks which of them a ui::Widget turns into
 * touch events and clicks; a few tests check hit testing and sizes directly. The fixture runs a
 * fresh scene before each test, and the listeners set by makeWidget write to its clicks and
 * events, so a test acts on the view and then reads those records. Looping tests reuse one scene,
 * so they reset the click count every round, and those that build a widget per round also take it
 * out again.
 */
#include "ui/Widget.h"

#include <string>
#include <vector>

#include "2d/Scene.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "base/EventDispatcher.h"

using namespace cocos2d;
using TouchType = ui::Widget::TouchEventType;

namespace {

class WidgetTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Scene::create returns an autoreleased object. The Director's reference keeps it alive;
        // the fixture's pointer owns nothing.
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // A touch-enabled 100x50 widget with its lower-left corner at (100, 100), recording
    // its clicks and touch events.
    ui::Widget* makeWidget(Node* parent) {
        ui::Widget* w = ui::Widget::create();
        // With a zero anchor the position is the lower-left corner, so under a parent at the
        // origin the box spans 100..200 by 100..150.
        w->setAnchorPoint(Vec2::ZERO);
        w->setPosition(Vec2(100, 100));
        w->setCustomSize(Size(100, 50));
        w->setTouchEnabled(true);
        w->addClickEventListener([this](Ref*) { ++clicks; });
        w->addTouchEventListener([this](Ref*, TouchType type) { events.push_back(type); });
        parent->addChild(w);
        return w;
    }

    Scene* scene = nullptr;
    int clicks = 0;
    std::vector<TouchType> events;
};

TEST_F(WidgetTest, ClickIsAReleaseInsideTheWidgetThatTookThePress) {
    // The edge point is exactly the upper-right corner, 100 + 100 and 100 + 50, so it pins the
    // bounds as inclusive.
    const Vec2 inside(150, 125), outside(300, 250), edge(200, 150);
    struct Case {
        const char* name;
        Vec2 pressAt, releaseAt;
        int clicks;
        std::vector<TouchType> events;
    } cases[] = {
        {"press and release inside", inside, inside, 1, {TouchType::BEGAN, TouchType::ENDED}},
        {"the far corner counts as inside", edge, edge, 1, {TouchType::BEGAN, TouchType::ENDED}},
        {"press inside, release outside", inside, outside, 0, {TouchType::BEGAN, TouchType::CANCELED}},
        {"press outside, release inside", outside, inside, 0, {}},
        {"press and release outside", outside, outside, 0, {}},
    };
    // One widget serves all the cases, so a press left over from one case would show up in the
    // next.
    makeWidget(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        events.clear();
        uitest::press(view, c.pressAt);
        uitest::release(view, c.releaseAt);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(WidgetTest, WidgetsThatCannotBeSeenOrUsedGetNoClick) {
    struct Case {
        const char* name;
        // The parent is passed too, because two of the cases change it rather than the widget.
        void (*setUp)(ui::Widget* widget, Node* parent);
    } cases[] = {
        {"hidden", [](ui::Widget* w, Node*) { w->setVisible(false); }},
        {"hidden parent", [](ui::Widget*, Node* p) { p->setVisible(false); }},
        {"touch disabled", [](ui::Widget* w, Node*) { w->setTouchEnabled(false); }},
        {"disabled", [](ui::Widget* w, Node*) { w->setEnabled(false); }},
        {"not in the running scene", [](ui::Widget*, Node* p) { p->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parent per case keeps a hidden or detached one from affecting the next case.
        Node* parent = Node::create();
        scene->addChild(parent);
        ui::Widget* w = makeWidget(parent);
        clicks = 0;
        events.clear();
        c.setUp(w, parent);
        uitest::click(view, Vec2(150, 125));
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(events.empty());
        // In the last case the parent is already detached, so this changes nothing; it relies on
        // the autorelease pool still holding the node.
        parent->removeFromParent();
    }
}

TEST_F(WidgetTest, HidingOrDisablingWhilePressedCancelsTheClick) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        ui::Widget* w = makeWidget(scene);
        clicks = 0;
        uitest::press(view, Vec2(150, 125));
        if (hide) {
            w->setVisible(false);
        } else {
            w->setEnabled(false);
        }
        // The release lands on the pressed point, which would normally click, so only the state
        // change can stop it.
        uitest::release(view, Vec2(150, 125));
        EXPECT_EQ(clicks, 0);
        w->removeFromParent();
    }
}

TEST_F(WidgetTest, HighlightFollowsThePressInAndOut) {
    ui::Widget* w = makeWidget(scene);
    EXPECT_FALSE(w->isHighlighted());
    uitest::press(view, Vec2(150, 125));
    EXPECT_TRUE(w->isHighlighted());
    uitest::move(view, Vec2(300, 250));
    EXPECT_FALSE(w->isHighlighted());
    uitest::move(view, Vec2(160, 130));
    EXPECT_TRUE(w->isHighlighted());
    uitest::release(view, Vec2(160, 130));
    EXPECT_FALSE(w->isHighlighted());
    EXPECT_EQ(clicks, 1);
    // Leaving the box drops the highlight but does not end the touch: both moves report MOVED, and
    // the release back inside still gives ENDED and a click.
    EXPECT_EQ(events, (std::vector<TouchType>{TouchType::BEGAN, TouchType::MOVED, TouchType::MOVED, TouchType::ENDED}));
}

TEST_F(WidgetTest, FrontMostWidgetTakesTheClick) {
    ui::Widget* back = makeWidget(scene);
    int frontClicks = 0;
    ui::Widget* front = ui::Widget::create();
    front->setAnchorPoint(Vec2::ZERO);
    front->setPosition(Vec2(120, 110));
    front->setCustomSize(Size(20, 20));
    front->setTouchEnabled(true);
    front->addClickEventListener([&](Ref*) { ++frontClicks; });
    // The front box spans 120..140 by 110..130, wholly within the back one, so (130, 120) lies in
    // both and order 1 over 0 decides.
    scene->addChild(front, 1);
    uitest::click(view, Vec2(130, 120));
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(clicks, 0);
    uitest::click(view, Vec2(180, 140));  // only the back one is there
    EXPECT_EQ(clicks, 1);
    (void)back;
}

TEST_F(WidgetTest, HitTestGoesThroughTheParentsTransform) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(200, 100));
    parent->setScale(2.f);
    scene->addChild(parent);
    ui::Widget* w = ui::Widget::create();  // anchored in the middle by default
    w->setCustomSize(Size(20, 10));
    w->setPosition(Vec2(10, 10));
    parent->addChild(w);
    // Centre at parent (10,10) -> world (220,120); the 20x10 box doubled spans 200..240, 110..130.
    EXPECT_TRUE(w->hitTest(Vec2(220, 120)));
    EXPECT_TRUE(w->hitTest(Vec2(201, 111)));
    EXPECT_TRUE(w->hitTest(Vec2(239, 129)));
    EXPECT_FALSE(w->hitTest(Vec2(199, 120)));
    EXPECT_FALSE(w->hitTest(Vec2(220, 131)));
    // With the parent's offset but not its scale, the box would be 200..220 by 105..115 and this
    // point would be a hit.
    EXPECT_FALSE(w->hitTest(Vec2(210, 105)));
}

TEST_F(WidgetTest, CustomSizeSetsContentSizeUnlessIgnored) {
    ui::Widget* w = ui::Widget::create();
    w->setCustomSize(Size(40, 30));
    EXPECT_EQ(w->getCustomSize(), Size(40, 30));
    EXPECT_EQ(w->getContentSize(), Size(40, 30));
    // The size also flows the other way: setting the content size updates the custom size while
    // the widget does not ignore it.
    w->setContentSize(Size(50, 20));
    EXPECT_EQ(w->getCustomSize(), Size(50, 20));
    EXPECT_FALSE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getLayoutParameter(), nullptr);
}

TEST_F(WidgetTest, ClickHandlerMayRemoveTheWidget) {
    ui::Widget* w = makeWidget(scene);
    // Replaces the listener from makeWidget; if both ran, one click would count as 2.
    w->addClickEventListener([&](Ref* sender) {
        ++clicks;
        static_cast<Node*>(sender)->removeFromParent();  // the last reference but the handler's
    });
    // Without this, the pool's reference from create would keep the widget alive through the
    // handler, and the removal would not test its lifetime.
    frame();  // drains the pool: the scene holds the only reference
    uitest::click(view, Vec2(150, 125));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    uitest::click(view, Vec2(150, 125));
    EXPECT_EQ(clicks, 1);
    frame();
}

TEST_F(WidgetTest, DisablingTouchUnregistersTheListener) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // Other listeners may already be registered, so the checks compare with this count rather than
    // with zero.
    const size_t before = dispatcher->getListenerCount();
    ui::Widget* w = makeWidget(scene);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
    w->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->getListenerCount(), before);
    w->setTouchEnabled(true);
    uitest::click(view, Vec2(150, 125));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
