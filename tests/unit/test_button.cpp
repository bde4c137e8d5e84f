/*
 * Drives ui::Button by mouse input and judges it mainly by the pixels it draws. The fixture runs
 * an empty scene, place() puts a button into it, the uitest helpers send world points to the view,
 * and frame() draws what centre() and litPixels() then read. A change of state shows in the frame
 * buffer only after a drawn frame, so frame() has to come between a change and the look at its
 * pixels. Clicks are counted through a listener and need no frame.
 */
#include "ui/Button.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "TestSupport.h"
#include "UiSupport.h"

using namespace cocos2d;

namespace {

class ButtonTest : public testsupport::HeadlessTest {
protected:
    // The base set-up resets the director and installs the view, so it has to run before the scene
    // is started.
    void SetUp() override {
        HeadlessTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // Places the button's centre at (240, 160).
    ui::Button* place(ui::Button* button) {
        button->setPosition(Vec2(240, 160));
        scene->addChild(button);
        return button;
    }
    // Reads the point (240, 150), ten below the button's middle, to keep off a centred title. On a
    // button 40 high, which spans y 140 to 180, that is still inside.
    Color4B centre() { return uitest::pixel(view->getFrameBuffer(), 240, 160 - 10); }
    // Alpha is left out, so the sum runs from 0 for black to 765 for white.
    int brightness(const Color4B& c) { return c.r + c.g + c.b; }

    Scene* scene = nullptr;
    uitest::TempDir dir;
};

TEST_F(ButtonTest, FlatPanelIsDarkerWhileThePressIsHeldInside) {
    ui::Button* button = place(ui::Button::create());
    button->setTitleText("Go");
    // Around (240, 160) this size covers x 180 to 300 and y 140 to 180: the press at (200, 150) is
    // inside, the drag to (10, 10) outside.
    button->setCustomSize(Size(120, 40));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    frame();
    const Color4B normal = centre();
    // The normal look must be well above black, or the darker pressed look could not be told from
    // nothing drawn.
    EXPECT_GT(brightness(normal), 100);

    uitest::press(view, Vec2(200, 150));
    frame();
    const Color4B pressed = centre();
    EXPECT_LT(brightness(pressed), brightness(normal));

    uitest::move(view, Vec2(10, 10));  // dragged out: the normal look again
    frame();
    EXPECT_EQ(centre(), normal);
    // The pointer comes back before the release, so the click counts although it had left the
    // button meanwhile.
    uitest::move(view, Vec2(200, 150));
    uitest::release(view, Vec2(200, 150));
    frame();
    EXPECT_EQ(centre(), normal);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TitleSetsTheNaturalSizeAndIsDrawnInItsColour) {
    ui::Button* button = place(ui::Button::create());
    // With neither title nor image there is nothing to take a natural size from.
    EXPECT_EQ(button->getContentSize(), Size::ZERO);
    button->setTitleText("Convert");
    EXPECT_EQ(button->getTitleText(), "Convert");
    const Size small = button->getContentSize();
    // The button is wider than its text, so there is a margin around the title.
    EXPECT_GT(small.width, button->getTitleRenderer()->getContentSize().width);
    button->setTitleFontSize(28);
    EXPECT_EQ(button->getTitleFontSize(), 28.f);
    EXPECT_GT(button->getContentSize().width, small.width);
    EXPECT_GT(button->getContentSize().height, small.height);

    button->setTitleColor(Color3B(255, 255, 0));
    EXPECT_EQ(button->getTitleColor(), Color3B(255, 255, 0));
    frame();
    // Yellow text pixels (red and green high, blue low) only appear where the title is.
    int yellow = 0;
    RenderTarget& fb = view->getFrameBuffer();
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) {
            const Color4B p = uitest::pixel(fb, x, y);
            // Only nearly full yellow counts; edge pixels blended with the panel may fall short,
            // so the test below asks for a modest number.
            if (p.r > 200 && p.g > 200 && p.b < 100) ++yellow;
        }
    }
    EXPECT_GT(yellow, 20);
    // A custom size wins over the title's size.
    button->setCustomSize(Size(300, 60));
    button->setTitleText("A much longer title than before");
    EXPECT_EQ(button->getContentSize(), Size(300, 60));
}

TEST_F(ButtonTest, ImagesPerStateStretchToTheButton) {
    // Each state has a colour of its own, so one pixel tells which of the three images was drawn.
    const std::string normal = uitest::writeSolidPng(dir / "normal.png", 4, 4, Color4B(0, 200, 0, 255));
    const std::string pressed = uitest::writeSolidPng(dir / "pressed.png", 4, 4, Color4B(0, 0, 200, 255));
    const std::string disabled = uitest::writeSolidPng(dir / "disabled.png", 4, 4, Color4B(90, 90, 90, 255));
    ui::Button* button = place(ui::Button::create(normal, pressed, disabled));
    EXPECT_EQ(button->getContentSize(), Size(4, 4));  // the image's size
    button->setCustomSize(Size(100, 40));
    frame();
    EXPECT_EQ(centre(), Color4B(0, 200, 0, 255));
    // The exact count, 4000 pixels, shows that the 4x4 image fills the whole button and nothing
    // outside it.
    EXPECT_EQ(uitest::litPixels(view->getFrameBuffer()), 100 * 40);

    uitest::press(view, Vec2(240, 160));
    frame();
    EXPECT_EQ(centre(), Color4B(0, 0, 200, 255));
    // The press ends first, so that the disabled look is reached from the normal state.
    uitest::release(view, Vec2(240, 160));

    button->setEnabled(false);
    frame();
    EXPECT_EQ(centre(), Color4B(90, 90, 90, 255));
}

TEST_F(ButtonTest, MissingImageIsLoggedAndTheFlatLookStays) {
    // The capture has to exist before the button, because the missing image is reported while the
    // button is being made.
    testsupport::LogCapture logs;
    ui::Button* button = place(ui::Button::create("no/such/button.png"));
    EXPECT_TRUE(logs.contains("no/such/button.png"));
    // Without an image or a custom size it is the title that gives the button an area to draw and
    // to hit.
    button->setTitleText("Still here");
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    frame();
    EXPECT_GT(brightness(centre()), 100);
    uitest::click(view, Vec2(240, 160));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DisabledButtonDoesNotClickAndLooksDisabled) {
    ui::Button* button = place(ui::Button::create());
    button->setTitleText("Go");
    button->setCustomSize(Size(120, 40));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    frame();
    const Color4B enabled = centre();
    button->setEnabled(false);
    frame();
    EXPECT_NE(centre(), enabled);
    uitest::click(view, Vec2(240, 160));
    EXPECT_EQ(clicks, 0);
    // The click that was ignored now counts, which shows that the disabled state stopped it and
    // not a missed position.
    button->setEnabled(true);
    uitest::click(view, Vec2(240, 160));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
