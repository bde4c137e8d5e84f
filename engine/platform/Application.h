#pragma once
// The application object: calls the delegate's hooks and runs the main loop until the
// view closes. One exists at a time; the delegate derives from it.
#include "platform/ApplicationProtocol.h"

namespace cocos2d {

class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    static Application* getInstance();

    // 0 after the loop ended normally; non-zero when the launch failed.
    int run();

    void setAnimationInterval(float interval) override;
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    bool openURL(const std::string& url) override;

private:
    static Application* s_sharedApplication;
    float _animationInterval = 1.f / 60.f;
};

}  // namespace cocos2d
