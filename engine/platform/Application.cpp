/*
 * Runs the program from launch to shutdown: context attributes, the delegate's launch hook, then
 * paced frames until the window closes or the director is asked to end. The director is reset on
 * each way out of run.
 */
#include "platform/Application.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/Director.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "platform/GLView.h"

namespace cocos2d {

ApplicationProtocol::~ApplicationProtocol() = default;

Application* Application::s_sharedApplication = nullptr;

Application::Application() { s_sharedApplication = this; }

Application::~Application() {
    // A later object may have taken over the pointer, which must then stay.
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::getInstance() { return s_sharedApplication; }

int Application::run() {
    // Must come before the launch hook, which opens the view using these attributes.
    initGLContextAttrs();
    Director* director = Director::getInstance();
    if (!applicationDidFinishLaunching()) {
        director->reset();
        return 1;
    }
    // Held for the whole loop, whatever a frame does to the director's view.
    RefPtr<GLView> view = director->getOpenGLView();
    // The launch hook can report success without having given the director a view.
    if (!view) {
        log("Application: cannot run: no view");
        director->reset();
        return 1;
    }
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!view->windowShouldClose() && !director->isEndRequested()) {
        // Idle, the loop sleeps here until input comes or a frame falls due (a blink).
        view->waitEvents(director->getIdleWait());
        director->mainLoop();
        // The director's interval paces the loop.
        auto interval = std::chrono::duration<double>(director->getAnimationInterval());
        // Deadlines advance by the interval rather than from the time a frame ended, so small
        // delays do not add up. At 1/60 s, a frame that takes 5 ms is followed by about 11.7 ms of
        // sleep.
        next += std::chrono::duration_cast<clock::duration>(interval);
        auto now = clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            // After a late frame the schedule restarts from now; otherwise a long stall would be
            // followed by a burst of frames without sleep.
            next = now;
        }
    }
    // Drops the loop's own reference first, so that it does not keep the view alive through the
    // reset.
    view.reset();
    director->reset();
    return 0;
}

void Application::setAnimationInterval(float interval) { _animationInterval = interval; }

LanguageType Application::getCurrentLanguage() {
    const char* lang = std::getenv("LANG");
    // An unset LANG counts as English. "en_GB.UTF-8" matches by its first two letters, "C" must
    // match whole, and "de_DE" gives OTHER.
    return (!lang || std::strncmp(lang, "en", 2) == 0 || std::strcmp(lang, "C") == 0) ? LanguageType::ENGLISH
                                                                                   : LanguageType::OTHER;
}

const char* Application::getCurrentLanguageCode() {
    return getCurrentLanguage() == LanguageType::ENGLISH ? "en" : "other";
}

ApplicationProtocol::Platform Application::getTargetPlatform() {
#ifdef _WIN32
    return Platform::OS_WINDOWS;
#else
    return Platform::OS_LINUX;
#endif
}

bool Application::openURL(const std::string& url) {
    (void)url;  // the tool opens no links
    return false;
}

}  // namespace cocos2d
