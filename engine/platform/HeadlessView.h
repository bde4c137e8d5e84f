#pragma once
// A view without a display, for tests and benchmarks: the frame size is chosen by the
// caller, input is injected through the handle* calls, frames are kept in memory.
#include "platform/GLView.h"

namespace cocos2d {

class HeadlessView : public GLView {
public:
    static HeadlessView* create(const Size& frameSize, const std::string& name = "headless");

    void end() override { _closed = true; }
    bool windowShouldClose() override;
    void pollEvents() override {}
    void present() override { ++_presentedFrames; }

    // The window counts as closed once this many frames have been polled (0: never).
    void closeAfterFrames(unsigned long long frames) { _closeAfter = frames; }

private:
    HeadlessView() = default;
    bool _closed = false;
    unsigned long long _closeAfter = 0;
    unsigned long long _polled = 0;
};

}  // namespace cocos2d
