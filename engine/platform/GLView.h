#pragma once
// What a platform view supplies: a frame of some size, a design resolution mapped onto
// it, input handed to the dispatcher, and presentation of the CPU frame buffer.
#include <string>

#include "base/AffineTransform.h"
#include "base/Event.h"
#include "base/Ref.h"
#include "base/Types.h"
#include "renderer/RenderTarget.h"

namespace cocos2d {

struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

class GLView : public Ref {
public:
    ~GLView() override;

    static void setGLContextAttrs(GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    virtual void end() = 0;
    virtual bool windowShouldClose() = 0;
    virtual void pollEvents() = 0;
    // Handles input, waiting for it up to that many seconds (infinity: until some arrives).
    // Views that cannot wait just poll.
    virtual void waitEvents(double timeoutSeconds) { (void)timeoutSeconds; pollEvents(); }
    virtual void present() = 0;
    // Whether messages get an in-window panel (a real window) or are only recorded.
    virtual bool isInteractive() const { return false; }

    virtual void setFrameSize(float width, float height);
    virtual const Size& getFrameSize() const { return _frameSize; }
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    const Rect& getViewPortRect() const { return _viewPortRect; }
    AffineTransform getDesignToFrameTransform() const;
    const std::string& getViewName() const { return _viewName; }

    RenderTarget& getFrameBuffer() { return _frameBuffer; }
    // Sizes the frame buffer to the frame and clears it to the background.
    void prepareFrame();
    unsigned long long getPresentedFrames() const { return _presentedFrames; }

    // Platform input, in frame pixels with the origin at the top-left corner. Each asks the
    // director for a redraw: input is what changes the screen.
    void handleMousePress(float x, float y);
    void handleMouseMove(float x, float y);
    void handleMouseRelease(float x, float y);
    void handleKey(KeyCode key, bool pressed, bool ctrl, bool shift);
    void handleText(const std::string& utf8);
    Vec2 frameToWorld(float x, float y) const;

    virtual std::string getClipboardString() const { return _clipboard; }
    virtual void setClipboardString(const std::string& text) { _clipboard = text; }

protected:
    GLView();
    void updateDesignResolution();

    std::string _viewName;
    Size _frameSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1.f, _scaleY = 1.f;
    Rect _viewPortRect;
    RenderTarget _frameBuffer;
    unsigned long long _presentedFrames = 0;
    bool _mouseDown = false;
    std::string _clipboard;
};

}  // namespace cocos2d
