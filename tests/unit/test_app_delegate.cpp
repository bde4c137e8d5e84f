/*
 * Checks what AppDelegate does to the shared Director and GLView at launch and when the program
 * goes to the background and back. The fixture installs a headless view first, so a launch finds a
 * view already there, and each delegate gets a backend that opens no window. The results are read
 * back from the engine's globals, which the base fixture resets around each test.
 */
#include <string>

#include "2d/Scene.h"
#include "app/AppDelegate.h"
#include "exporter/Sprindle.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {

class AppDelegateTest : public testsupport::HeadlessTest {
    // As a member it is made before SetUp and lives through the test, so the built form can be
    // found during a launch.
    testsupport::FormSearchPath form;
};

struct ScaleCase {
    float width, height, factor;
};

TEST_F(AppDelegateTest, ContentScaleFollowsFrameHeightOnly) {
    // The heights 321 and 769 lie one pixel past a step and 320 and 768 exactly on one, which pins
    // both limits. 2000x300 keeps the factor 1 in spite of its width.
    const ScaleCase cases[] = {
        {480, 320, 1.0f},       {480, 321, 2.1333334f}, {1024, 768, 2.1333334f},
        {1024, 769, 4.2666669f}, {2000, 300, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* director = Director::getInstance();
        // Drops the view and scene of the case before, so that each launch starts from a new
        // director.
        director->reset();
        auto* existing = HeadlessView::create(Size(c.width, c.height));
        director->setOpenGLView(existing);
        AppDelegate app(testsupport::openNoWindow);
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.factor);
        EXPECT_EQ(director->getOpenGLView(), existing);  // no window made
    }
}

TEST_F(AppDelegateTest, ExistingViewGetsDesignResolutionAndSettings) {
    auto* director = Director::getInstance();
    // Both settings are given values the launch has to change, so the checks below cannot pass on
    // what was there before.
    director->setDisplayStats(true);
    director->setAnimationInterval(0.5f);
    AppDelegate app(testsupport::openNoWindow);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(480, 320));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
    Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Sprindle*>(scene->getChildren()[0]), nullptr);
}

// No launch is needed: the two hooks act on the director directly. Seeing the animation stopped
// first shows that the second call restarts it.
TEST_F(AppDelegateTest, BackgroundStopsAndForegroundStartsAnimation) {
    AppDelegate app(testsupport::openNoWindow);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

TEST_F(AppDelegateTest, ContextAttributesAreRequested) {
    AppDelegate app(testsupport::openNoWindow);
    app.initGLContextAttrs();
    // The getter is static, so the request can be read without asking a view for it.
    GLContextAttrs a = GLView::getGLContextAttrs();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
}

}  // namespace
