#pragma once
// The life-cycle hooks an application delegate overrides.
#include <string>

namespace cocos2d {

enum class LanguageType { ENGLISH, OTHER };

class ApplicationProtocol {
public:
    enum class Platform { OS_LINUX, OS_WINDOWS, OS_OTHER };

    virtual ~ApplicationProtocol();
    // After the context attributes are set: open the view and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    // Before the window exists: choose the OpenGL context attributes.
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace cocos2d
