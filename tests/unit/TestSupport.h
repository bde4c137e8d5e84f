#pragma once
// Shared helpers for the unit tests: log capture and a director with a headless view.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "2d/SpriteFrameCache.h"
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

// An engine error line about a file: "Component: cannot VERB 'FILE': REASON".
inline std::string cannotLine(const std::string& component, const std::string& verb, const std::string& file,
                              const std::string& reason) {
    return component + ": cannot " + verb + " '" + file + "': " + reason;
}

// A fresh empty folder, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sprindle-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        if (!made) ADD_FAILURE() << "cannot make a folder like " << pattern;
        _path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// The search paths as they were when it was made come back at the end of its scope.
class SearchPathGuard {
public:
    SearchPathGuard() : _old(cocos2d::FileUtils::getInstance()->getSearchPaths()) {}
    ~SearchPathGuard() { cocos2d::FileUtils::getInstance()->setSearchPaths(_old); }
    SearchPathGuard(const SearchPathGuard&) = delete;
    SearchPathGuard& operator=(const SearchPathGuard&) = delete;

private:
    std::vector<std::string> _old;
};

// While alive, the search paths find the form the build placed in res/.
class FormSearchPath {
public:
    FormSearchPath() { cocos2d::FileUtils::getInstance()->setSearchPaths({"", SPRINDLE_BUILT_RES "/../"}); }

private:
    SearchPathGuard _restore;
};

// A window backend that opens no window, as on a machine without a display; for code that
// is handed one and runs here on a headless view.
inline cocos2d::GLView* openNoWindow(const std::string&, cocos2d::Rect, float, bool) { return nullptr; }

// The engine's globals as new before and after each test: the director (scene, view,
// queued commands, textures, autorelease pool), the sprite frames, the messages shown and
// their presenter, the search paths.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
    static void resetEngine() {
        cocos2d::setMessagePresenter(nullptr);
        cocos2d::Director::getInstance()->reset();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::clearShownMessages();
    }

private:
    SearchPathGuard _searchPaths;
};

// A fresh engine with a headless view of the given frame size.
class HeadlessTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        installView(cocos2d::Size(480, 320));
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
