#pragma once
// A desktop window (GLFW) with an OpenGL context that shows the CPU frame buffer.
// Closing the window ends the application's loop; iconifying it reaches the
// application's background and foreground hooks.
#include "platform/GLView.h"

struct GLFWwindow;

namespace cocos2d {

class GLViewImpl : public GLView {
public:
    // Null, with a log line, when no window can be opened (no display, no GL context).
    static GLViewImpl* createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false);
    ~GLViewImpl() override;

    void end() override;
    bool windowShouldClose() override;
    void pollEvents() override;
    void waitEvents(double timeoutSeconds) override;
    void present() override;
    bool isInteractive() const override { return true; }

    std::string getClipboardString() const override;
    void setClipboardString(const std::string& text) override;
    GLFWwindow* getWindow() const { return _window; }

private:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);
    void onKey(int key, int action, int mods);
    void onChar(unsigned int codepoint);

    GLFWwindow* _window = nullptr;
    float _zoom = 1.f;
    unsigned int _texture = 0;
    double _mouseX = 0.0, _mouseY = 0.0;
};

}  // namespace cocos2d
