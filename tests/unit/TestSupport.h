#pragma once
// Shared helpers for the unit tests: log capture and a director with a headless view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/MessageBox.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessView.h"

namespace testsupport {

// Collects log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture() {
        _previous = cocos2d::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { cocos2d::setLogSink(std::move(_previous)); }
    bool contains(const std::string& fragment) const {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    cocos2d::LogSink _previous;
};

// While alive, the search paths find the form the build placed in res/.
class FormSearchPath {
public:
    FormSearchPath() : _old(cocos2d::FileUtils::getInstance()->getSearchPaths()) {
        cocos2d::FileUtils::getInstance()->setSearchPaths({"", SPRINDLE_BUILT_RES "/../"});
    }
    ~FormSearchPath() { cocos2d::FileUtils::getInstance()->setSearchPaths(_old); }

private:
    std::vector<std::string> _old;
};

// A window backend that opens no window, as on a machine without a display; for code that
// is handed one and runs here on a headless view.
inline cocos2d::GLView* openNoWindow(const std::string&, cocos2d::Rect, float, bool) { return nullptr; }

// A fresh director with a headless view of the given frame size, reset afterwards.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { installView(cocos2d::Size(480, 320)); }
    void TearDown() override {
        cocos2d::Director::getInstance()->reset();
        cocos2d::clearShownMessages();
    }
    cocos2d::HeadlessView* installView(const cocos2d::Size& frame) {
        auto* director = cocos2d::Director::getInstance();
        director->reset();
        view = cocos2d::HeadlessView::create(frame);
        director->setOpenGLView(view);
        view->setDesignResolutionSize(480, 320, cocos2d::ResolutionPolicy::NO_BORDER);
        return view;
    }
    // One frame of the main loop that draws: tests change the scene directly, not by input,
    // so they ask for the redraw that input would have asked for.
    void frame() {
        cocos2d::Director::getInstance()->requestRedraw();
        cocos2d::Director::getInstance()->mainLoop();
    }

    cocos2d::HeadlessView* view = nullptr;
};

}  // namespace testsupport
