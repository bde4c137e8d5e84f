/*
 * Brings the program up and down: supplies the GL attributes, gets a view, configures the director
 * and the view, then creates and runs the first scene. The injected opener is called only when the
 * director holds no view yet. Launch returns false if no view can be opened or no scene created. A
 * message presenter is installed during launch and removed by the destructor. Entering the
 * background stops the director's animation, and returning starts it again.
 */
#include "app/AppDelegate.h"

#include <algorithm>
#include <utility>

#include "base/Director.h"
#include "base/MessageBox.h"
#include "exporter/Sprindle.h"
#include "ui/MessagePanel.h"

using namespace cocos2d;

static const Size designResolution = Size(480, 320);
static const Size smallResolution = Size(480, 320);
static const Size mediumResolution = Size(1024, 768);
static const Size largeResolution = Size(2048, 1536);
// The design resolution's policy: 1, no border.
static constexpr ResolutionPolicy designPolicy = ResolutionPolicy::NO_BORDER;
static_assert(static_cast<int>(designPolicy) == 1, "policy 1");

AppDelegate::AppDelegate(WindowOpener openWindow) : _openWindow(std::move(openWindow)) {}

AppDelegate::~AppDelegate() { setMessagePresenter(nullptr); }

void AppDelegate::initGLContextAttrs() {
    GLContextAttrs glContextAttrs = {8, 8, 8, 8, 24, 8};
    GLView::setGLContextAttrs(glContextAttrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* glview = director->getOpenGLView();
    if (!glview) {
        glview = _openWindow("Sprindle", Rect(0, 0, designResolution.width, designResolution.height), 1.0f, false);
        if (!glview) return false;  // the view has logged why
        director->setOpenGLView(glview);
    }

    // Installed before the scene is created, so messages shown while it loads already have a
    // presenter.
    setMessagePresenter(&ui::MessagePanel::present);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    glview->setDesignResolutionSize(designResolution.width, designResolution.height, designPolicy);

    Size frameSize = glview->getFrameSize();
    float factor;
    // Frame height alone picks the class, and the comparisons are strict, so 768 is still medium.
    // The smaller ratio wins, which here is the width's: a height of 1080 gives min(1536 / 320,
    // 2048 / 480) = 4.27, 768 gives 2.13, and 320 or less gives 1.
    if (frameSize.height > mediumResolution.height) {
        factor = std::min(largeResolution.height / designResolution.height,
                          largeResolution.width / designResolution.width);
    } else if (frameSize.height > smallResolution.height) {
        factor = std::min(mediumResolution.height / designResolution.height,
                          mediumResolution.width / designResolution.width);
    } else {
        factor = std::min(smallResolution.height / designResolution.height,
                          smallResolution.width / designResolution.width);
    }
    director->setContentScaleFactor(factor);

    Scene* scene = Sprindle::createScene();
    if (!scene) return false;  // the layer has logged what is missing
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
