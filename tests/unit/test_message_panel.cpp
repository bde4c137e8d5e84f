/*
 * Sends message boxes through a running director, scene and interactive view, and checks what the
 * panel draws, what dismisses it and which input it holds back. The main fixture installs
 * MessagePanel::present as the presenter, so MessageBox leads to a panel that is also the
 * director's notification node. Input goes in through the view, pixels come back from its frame
 * buffer, and a button beneath the panel counts the clicks that reach it. A second fixture makes
 * the same calls with a headless view, where messages are logged and recorded but no panel
 * appears.
 */
#include "ui/MessagePanel.h"

#include <functional>
#include <string>

#include "2d/Scene.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "ui/Button.h"
#include "ui/EditBox.h"

using namespace cocos2d;
using ui::MessagePanel;

namespace {

// The view of a real window: messages get their panel.
class MessagePanelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* director = Director::getInstance();
        view = uitest::InteractiveView::create(Size(480, 320));
        director->setOpenGLView(view);
        // The design size equals the size the view was created with, so the scale is 1 and a point
        // used for a click is also the pixel to read.
        view->setDesignResolutionSize(480, 320, ResolutionPolicy::NO_BORDER);
        scene = Scene::create();
        director->runWithScene(scene);
        setMessagePresenter(&MessagePanel::present);  // as the application does
        // A button under where the panel appears, to see whether clicks get through.
        button = ui::Button::create();
        button->setTitleText("Under");
        button->setCustomSize(Size(200, 150));
        // Centred here, the 200x150 button covers x 140 to 340 and y 85 to 235, so the points
        // (240, 88), (240, 100) and (240, 120) used by the tests all lie on it.
        button->setPosition(Vec2(240, 160));
        button->addClickEventListener([this](Ref*) { ++buttonClicks; });
        scene->addChild(button);
    }
    void frame() { Director::getInstance()->mainLoop(); }
    // Call this only while a panel is shown, since getShown() is dereferenced directly. The
    // conversion to world space follows the button wherever layout has put it.
    Vec2 okCentre() {
        ui::Button* ok = MessagePanel::getShown()->getOkButton();
        const Size s = ok->getContentSize();
        return ok->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
    }

    // Plain pointers: the fixture takes no references of its own and relies on the director and
    // the scene to keep these alive.
    uitest::InteractiveView* view = nullptr;
    Scene* scene = nullptr;
    ui::Button* button = nullptr;
    int buttonClicks = 0;
};

TEST_F(MessagePanelTest, MessageBoxShowsAPanelOverTheScene) {
    // One frame without a message, so the pixel read next shows the bare button.
    frame();
    // A point of the button beneath that the panel's box leaves uncovered.
    const Color4B before = uitest::pixel(view->getFrameBuffer(), 240, 88);
    // A pixel that is already nearly black could not show dimming, so the halving checked below
    // needs a bright enough start.
    ASSERT_GT(before.r + before.g + before.b, 100);
    MessageBox("Saved 3 frames", "Sprindle");
    ASSERT_EQ(getShownMessages().size(), 1u);
    MessagePanel* panel = MessagePanel::getShown();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Director::getInstance()->getNotificationNode(), panel);
    EXPECT_EQ(panel->getMessage(), "Saved 3 frames");
    EXPECT_EQ(panel->getTitle(), "Sprindle");
    frame();
    // The backdrop dims what is outside the panel; the panel itself is drawn over the scene.
    const Color4B dimmed = uitest::pixel(view->getFrameBuffer(), 240, 88);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (before.r + before.g + before.b) / 2);
    EXPECT_GT(dimmed.b - dimmed.r, 20);  // still the button's hue: the backdrop, not the panel's box
    EXPECT_GT(uitest::litPixels(view->getFrameBuffer(), 140, 120, 340, 200), 1000);
}

TEST_F(MessagePanelTest, DismissedByOkEnterOrEscape) {
    struct Case {
        const char* name;
        std::function<void()> dismiss;
    } cases[] = {
        {"OK clicked", [this] { uitest::click(view, okCentre()); }},
        {"Enter", [this] { uitest::key(view, KeyCode::KEY_ENTER); }},
        {"keypad Enter", [this] { uitest::key(view, KeyCode::KEY_KP_ENTER); }},
        {"Escape", [this] { uitest::key(view, KeyCode::KEY_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBox("Done", "");
        frame();
        ASSERT_NE(MessagePanel::getShown(), nullptr);
        // Dismissal has to take effect within the input call itself: both checks below run before
        // another frame.
        c.dismiss();
        EXPECT_EQ(MessagePanel::getShown(), nullptr);
        EXPECT_EQ(Director::getInstance()->getNotificationNode(), nullptr);
        frame();
    }
    // The OK click of the first round must not have reached the button beneath as well.
    EXPECT_EQ(buttonClicks, 0);
    uitest::click(view, Vec2(240, 120));  // the scene gets clicks again
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(MessagePanelTest, SwallowsOtherInputWhileShown) {
    int keys = 0;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode, Event*) { ++keys; };
    // Tied to the scene, this listener stands for the game's own key handling, which must stay
    // silent while the panel is up.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, scene);
    ui::EditBox* box = ui::EditBox::create(Size(100, 30), nullptr);
    box->setPosition(Vec2(400, 300));
    scene->addChild(box);
    uitest::click(view, Vec2(400, 300));
    // Typing before the message proves that the box had the keyboard, so the "b" missing later is
    // the panel's doing.
    view->handleText("a");
    ASSERT_TRUE(box->isEditing());

    MessageBox("Careful", "Sprindle");
    EXPECT_FALSE(box->isEditing());  // the panel takes the keyboard
    uitest::click(view, Vec2(240, 100));  // in the panel, below OK, over the button beneath
    uitest::click(view, Vec2(240, 88));   // on the dimmed button beneath
    uitest::click(view, Vec2(400, 300));  // on the edit box
    // Typed text and key presses enter the view by separate calls, so both are tried.
    view->handleText("b");
    uitest::key(view, KeyCode::KEY_A);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(box->isEditing());
    EXPECT_STREQ(box->getText(), "a");
    EXPECT_NE(MessagePanel::getShown(), nullptr);
}

TEST_F(MessagePanelTest, SecondMessageWaitsItsTurn) {
    MessageBox("first", "One");
    MessageBox("second", "Two");
    // Both messages are recorded at once although one is on display. The pending count leaves out
    // the one being shown, so it is 1 here.
    EXPECT_EQ(getShownMessages().size(), 2u);
    MessagePanel* panel = MessagePanel::getShown();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getMessage(), "first");
    EXPECT_EQ(panel->getPendingCount(), 1u);
    uitest::key(view, KeyCode::KEY_ENTER);
    // The next panel is looked for after a frame, so the test does not demand that it appears
    // within the key press.
    frame();
    ASSERT_NE(MessagePanel::getShown(), nullptr);
    EXPECT_EQ(MessagePanel::getShown()->getMessage(), "second");
    EXPECT_EQ(MessagePanel::getShown()->getTitle(), "Two");
    uitest::click(view, okCentre());
    EXPECT_EQ(MessagePanel::getShown(), nullptr);
}

TEST_F(MessagePanelTest, LongMessageKeepsTheOkButtonInTheWindow) {
    std::string message;
    // This makes about 7,000 characters, far more than a 480x320 window can show at a readable
    // size.
    for (int i = 0; i < 200; ++i) message += "frame_" + std::to_string(i) + ".png could not be written; ";
    MessageBox(message.c_str(), "Errors");
    frame();
    const Vec2 ok = okCentre();
    EXPECT_GT(ok.x, 0.f);
    EXPECT_LT(ok.x, 480.f);
    EXPECT_GT(ok.y, 0.f);
    EXPECT_LT(ok.y, 320.f);
    // Being inside the window is not enough: the button must also still respond at that point.
    uitest::click(view, ok);
    EXPECT_EQ(MessagePanel::getShown(), nullptr);
}

TEST_F(MessagePanelTest, InstalledPresenterIsUsedInstead) {
    std::string presented;
    setMessagePresenter([&](const std::string& message, const std::string&) { presented = message; });
    MessageBox("hooked", "T");
    // Reset before the checks, because the presenter refers to a local variable that ends with
    // this test.
    setMessagePresenter(nullptr);
    EXPECT_EQ(presented, "hooked");
    EXPECT_EQ(MessagePanel::getShown(), nullptr);
    // The message is recorded even when another presenter handles it.
    EXPECT_EQ(getShownMessages().size(), 1u);
}

class HeadlessMessageTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The panel's presenter is installed here too, so the missing panel comes from the
        // headless view and not from a missing presenter.
        setMessagePresenter(&MessagePanel::present);
    }
};

TEST_F(HeadlessMessageTest, HeadlessViewOnlyLogsAndRecords) {
    testsupport::LogCapture logs;
    MessageBox("no window here", "Sprindle");
    EXPECT_TRUE(logs.contains("no window here"));
    ASSERT_EQ(getShownMessages().size(), 1u);
    EXPECT_EQ(getShownMessages()[0].message, "no window here");
    EXPECT_EQ(getShownMessages()[0].title, "Sprindle");
    EXPECT_EQ(Director::getInstance()->getNotificationNode(), nullptr);
    // Null text and title are accepted and still count as a message.
    MessageBox(nullptr, nullptr);
    EXPECT_EQ(getShownMessages().size(), 2u);
    EXPECT_EQ(Director::getInstance()->getNotificationNode(), nullptr);
}

}  // namespace
