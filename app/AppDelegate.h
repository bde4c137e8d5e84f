#pragma once
// The application delegate: opens the 480 x 320 window, sets the design resolution and
// the content scale of the screen's size class, and runs the exporter's scene.
#include <functional>
#include <string>

#include "platform/Application.h"
#include "platform/GLView.h"

// Opens a window of the platform's backend (title, rect, zoom, resizable); null, with a log
// line, when none can be opened.
using WindowOpener = std::function<cocos2d::GLView*(const std::string&, cocos2d::Rect, float, bool)>;

class AppDelegate : private cocos2d::Application {
public:
    // `openWindow` is used only when no view is installed at launch.
    explicit AppDelegate(WindowOpener openWindow);
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    WindowOpener _openWindow;
};
