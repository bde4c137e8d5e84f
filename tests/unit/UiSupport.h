#pragma once
// Helpers for the UI tests: input at world points, reading the frame, a view that counts as a
// real window, and throw-away image files.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/GLView.h"
#include "renderer/Image.h"
#include "renderer/RenderTarget.h"

namespace uitest {

// Input helpers take world points; the view wants frame pixels from the top-left.
inline void press(cocos2d::GLView* view, const cocos2d::Vec2& p) {
    view->handleMousePress(p.x, view->getFrameSize().height - p.y);
}
inline void move(cocos2d::GLView* view, const cocos2d::Vec2& p) {
    view->handleMouseMove(p.x, view->getFrameSize().height - p.y);
}
inline void release(cocos2d::GLView* view, const cocos2d::Vec2& p) {
    view->handleMouseRelease(p.x, view->getFrameSize().height - p.y);
}
inline void click(cocos2d::GLView* view, const cocos2d::Vec2& p) {
    press(view, p);
    release(view, p);
}
inline void key(cocos2d::GLView* view, cocos2d::KeyCode code, bool ctrl = false, bool shift = false) {
    view->handleKey(code, true, ctrl, shift);
    view->handleKey(code, false, ctrl, shift);
}

inline cocos2d::Color4B pixel(cocos2d::RenderTarget& target, int x, int y) {
    const uint8_t* p = target.pixelAt(x, y);
    return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
}

// Pixels of [x0,x1) x [y0,y1) (world, clamped to the target) for which test(x, y, colour) holds.
template <typename Test>
inline int countPixels(cocos2d::RenderTarget& target, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, target.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, target.width()); ++x) {
            if (test(x, y, pixel(target, x, y))) ++count;
        }
    }
    return count;
}
// ... that are not the frame's black.
inline int litPixels(cocos2d::RenderTarget& target, int x0, int y0, int x1, int y1) {
    return countPixels(target, x0, y0, x1, y1,
                       [](int, int, const cocos2d::Color4B& c) { return c.r || c.g || c.b; });
}
inline int litPixels(cocos2d::RenderTarget& target) { return litPixels(target, 0, 0, target.width(), target.height()); }

// A view that says it is a real window, so messages get their panel; nothing is displayed.
class InteractiveView : public cocos2d::GLView {
public:
    static InteractiveView* create(const cocos2d::Size& frame) {
        auto* view = new InteractiveView();
        view->setFrameSize(frame.width, frame.height);
        view->autorelease();
        return view;
    }
    void end() override {}
    bool windowShouldClose() override { return false; }
    void pollEvents() override {}
    void present() override { ++_presentedFrames; }
    bool isInteractive() const override { return true; }
};

using testsupport::TempDir;

// Writes an image whose pixel (x, y), y down from the top, is colourAt(x, y).
template <typename ColourAt>
inline std::string writePng(const std::string& path, int w, int h, ColourAt colourAt) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const cocos2d::Color4B c = colourAt(x, y);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    cocos2d::Image image;
    image.initWithRawData(rgba.data(), rgba.size(), w, h);
    image.saveToFile(path, false);
    return path;
}

inline std::string writeSolidPng(const std::string& path, int w, int h, const cocos2d::Color4B& colour) {
    return writePng(path, w, h, [&](int, int) { return colour; });
}

}  // namespace uitest
