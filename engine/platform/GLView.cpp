/*
 * Maps a design resolution onto the frame and turns frame input into dispatcher events. A change
 * of frame size or design size recomputes one pair of scales and one viewport rectangle; the
 * design-to-frame transform is built from these, and its inverse takes mouse positions back to
 * world space. Handlers request a redraw before they dispatch, and the pressed-button flag decides
 * which moves and releases become touches.
 */
#include "platform/GLView.h"

#include <algorithm>
#include <cmath>

#include "base/Director.h"
#include "base/EventDispatcher.h"

namespace cocos2d {
namespace {
// Built on first use, so the defaults exist even when another static initializer asks for them.
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    return attrs;
}
const Color4B kBackground{0, 0, 0, 255};
}  // namespace

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { contextAttrs() = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs(); }

GLView::GLView() = default;
GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Until a policy is chosen there is no design size to fit, so the scales stay at 1.
    if (_resolutionPolicy != ResolutionPolicy::UNKNOWN) updateDesignResolution();
    Director::getInstance()->requestRedraw();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A size that is not positive leaves the previous design and policy in force.
    if (width <= 0.f || height <= 0.f) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (_designResolutionSize.width <= 0.f || _designResolutionSize.height <= 0.f) return;
    float sx = _frameSize.width / _designResolutionSize.width;
    float sy = _frameSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        // For a 400x400 design in an 800x600 frame the scales are 2 and 1.5. Here 2 wins, and the
        // 800-high result overhangs by 100 above and below; SHOW_ALL takes 1.5 and leaves 100-wide
        // bars left and right.
        case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            // Overwrites the requested width with what the frame can show: 800 / 1.5 rounds up to
            // 534. A later resize derives the scale from the height alone, so the replaced width
            // does no harm.
            _designResolutionSize.width = std::ceil(_frameSize.width / sx);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            _designResolutionSize.height = std::ceil(_frameSize.height / sy);
            break;
        default: break;
    }
    _scaleX = sx;
    _scaleY = sy;
    float w = _designResolutionSize.width * sx, h = _designResolutionSize.height * sy;
    _viewPortRect = Rect((_frameSize.width - w) / 2.f, (_frameSize.height - h) / 2.f, w, h);
}

AffineTransform GLView::getDesignToFrameTransform() const {
    if (_resolutionPolicy == ResolutionPolicy::UNKNOWN) return AffineTransform::IDENTITY;
    return AffineTransform::translation(_viewPortRect.origin.x, _viewPortRect.origin.y) *
           AffineTransform::scale(_scaleX, _scaleY);
}

void GLView::prepareFrame() {
    int w = static_cast<int>(_frameSize.width), h = static_cast<int>(_frameSize.height);
    // Fractions of a pixel are dropped, and the buffer is resized only when the whole-pixel size
    // differs.
    if (_frameBuffer.width() != w || _frameBuffer.height() != h) _frameBuffer.resize(w, h);
    _frameBuffer.clear(kBackground);
}

Vec2 GLView::frameToWorld(float x, float y) const {
    // Flips y first, because input counts down from the top: y = 0 in a 600-high frame becomes
    // 600.
    return getDesignToFrameTransform().inverse().apply(Vec2(x, _frameSize.height - y));
}

void GLView::handleMousePress(float x, float y) {
    _mouseDown = true;
    Director::getInstance()->requestRedraw();
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(frameToWorld(x, y));
}

void GLView::handleMouseMove(float x, float y) {
    // A bare hover changes nothing on screen.
    if (!_mouseDown) return;
    Director::getInstance()->requestRedraw();
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(frameToWorld(x, y));
}

void GLView::handleMouseRelease(float x, float y) {
    // Ignoring a release without a press keeps every ended touch paired with a began one. The flag
    // falls before dispatch, so listeners run with the button already up.
    if (!_mouseDown) return;
    _mouseDown = false;
    Director::getInstance()->requestRedraw();
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(frameToWorld(x, y));
}

void GLView::handleKey(KeyCode key, bool pressed, bool ctrl, bool shift) {
    Director::getInstance()->requestRedraw();
    Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed, ctrl, shift);
}

void GLView::handleText(const std::string& utf8) {
    Director::getInstance()->requestRedraw();
    Director::getInstance()->getEventDispatcher()->dispatchText(utf8);
}

}  // namespace cocos2d
