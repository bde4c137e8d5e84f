#pragma once
// The application delegate: opens the 480 x 320 window, sets the design resolution and
// the content scale of the screen's size class, and runs the exporter's scene.
#include "platform/Application.h"

class AppDelegate : private cocos2d::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
