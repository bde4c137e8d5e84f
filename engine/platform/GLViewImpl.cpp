/*
 * Opens a GLFW window, feeds its events into the base view's handlers and shows the CPU frame
 * buffer as one textured quad. GLFW calls back through plain functions, so the window's user
 * pointer leads back to the view object. The frame keeps its unzoomed size: zoom enlarges the
 * window, cursor positions are divided by it, and presenting stretches the picture to fit. GLFW
 * itself is shared by the whole process, so a count of live windows decides when it is shut down.
 */
#include "platform/GLViewImpl.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdlib>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "platform/Application.h"

namespace cocos2d {
namespace {

// Valid only after initWithRect has stored the view in the window, which it does before installing
// callbacks.
GLViewImpl* viewOf(GLFWwindow* window) { return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window)); }

// Raised once a window exists and lowered in the destructor; reaching zero shuts GLFW down.
int liveWindows = 0;

void glfwErrorToLog(int code, const char* description) {
    log("GLViewImpl: GLFW error %d: %s", code, description ? description : "");
}

// Keys outside this table still reach the dispatcher, as KEY_OTHER.
KeyCode keyCodeOf(int key) {
    switch (key) {
        case GLFW_KEY_BACKSPACE: return KeyCode::KEY_BACKSPACE;
        case GLFW_KEY_DELETE: return KeyCode::KEY_DELETE;
        case GLFW_KEY_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case GLFW_KEY_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case GLFW_KEY_UP: return KeyCode::KEY_UP_ARROW;
        case GLFW_KEY_DOWN: return KeyCode::KEY_DOWN_ARROW;
        case GLFW_KEY_HOME: return KeyCode::KEY_HOME;
        case GLFW_KEY_END: return KeyCode::KEY_END;
        case GLFW_KEY_ENTER: return KeyCode::KEY_ENTER;
        case GLFW_KEY_KP_ENTER: return KeyCode::KEY_KP_ENTER;
        case GLFW_KEY_ESCAPE: return KeyCode::KEY_ESCAPE;
        case GLFW_KEY_TAB: return KeyCode::KEY_TAB;
        case GLFW_KEY_A: return KeyCode::KEY_A;
        case GLFW_KEY_C: return KeyCode::KEY_C;
        case GLFW_KEY_V: return KeyCode::KEY_V;
        case GLFW_KEY_X: return KeyCode::KEY_X;
        default: return KeyCode::KEY_OTHER;
    }
}

}  // namespace

// The returned view is autoreleased, so a caller that wants to keep it must retain it. On failure
// the destructor finds no window and makes no GL calls.
GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor,
                                       bool resizable) {
    auto* view = new GLViewImpl();
    if (!view->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                              bool resizable) {
    _viewName = viewName;
    // Zoom is a divisor in the mouse callbacks, so zero and negative factors fall back to 1.
    _zoom = frameZoomFactor > 0.f ? frameZoomFactor : 1.f;
    // Silences GLFW during startup, since a failure there gets its own log line below.
    glfwSetErrorCallback(nullptr);
    if (!glfwInit()) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            log("GLViewImpl: cannot open a window: no display (DISPLAY is not set)");
        } else {
            log("GLViewImpl: cannot open a window on display '%s': GLFW did not start", display);
        }
        return false;
    }
    glfwSetErrorCallback(glfwErrorToLog);
    // Hints affect only windows created after them, so they must all be set before
    // glfwCreateWindow.
    GLContextAttrs attrs = getGLContextAttrs();
    glfwWindowHint(GLFW_RED_BITS, attrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, attrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, attrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, attrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, attrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, attrs.stencilBits);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    // present() draws with glBegin and the matrix stack, which a 2.1 context provides.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);

    // A 480x320 rect at zoom 2 opens a 960x640 window, while the frame set below stays 480x320.
    int width = static_cast<int>(rect.size.width * _zoom);
    int height = static_cast<int>(rect.size.height * _zoom);
    _window = glfwCreateWindow(width, height, viewName.c_str(), nullptr, nullptr);
    if (!_window) {
        log("GLViewImpl: cannot open a %dx%d window: no OpenGL context for it", width, height);
        // Another view may still be using GLFW, so it is shut down only when no window is left.
        if (liveWindows == 0) glfwTerminate();
        return false;
    }
    ++liveWindows;
    // Must come before the callbacks are installed, because they dereference this pointer without
    // a check.
    glfwSetWindowUserPointer(_window, this);
    glfwMakeContextCurrent(_window);
    // Swapping buffers will not wait for the display's refresh. The call acts on the current
    // context, hence its place after glfwMakeContextCurrent.
    glfwSwapInterval(0);

    // GLFW reports a button without a position, so the place comes from the last cursor event.
    // With zoom 2, a cursor at 300 is frame pixel 150.
    glfwSetMouseButtonCallback(_window, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        GLViewImpl* v = viewOf(w);
        float x = static_cast<float>(v->_mouseX / v->_zoom), y = static_cast<float>(v->_mouseY / v->_zoom);
        if (action == GLFW_PRESS) v->handleMousePress(x, y);
        if (action == GLFW_RELEASE) v->handleMouseRelease(x, y);
    });
    glfwSetCursorPosCallback(_window, [](GLFWwindow* w, double x, double y) {
        GLViewImpl* v = viewOf(w);
        // Stored in window units, before zoom is removed, because the button callback divides them
        // itself.
        v->_mouseX = x;
        v->_mouseY = y;
        v->handleMouseMove(static_cast<float>(x / v->_zoom), static_cast<float>(y / v->_zoom));
    });
    glfwSetKeyCallback(_window, [](GLFWwindow* w, int key, int, int action, int mods) {
        viewOf(w)->onKey(key, action, mods);
    });
    glfwSetCharCallback(_window, [](GLFWwindow* w, unsigned int cp) { viewOf(w)->onChar(cp); });
    // Uncovered or resized, the window shows the last frame again only if it is redrawn.
    glfwSetWindowRefreshCallback(_window, [](GLFWwindow*) { Director::getInstance()->requestRedraw(); });
    glfwSetFramebufferSizeCallback(_window, [](GLFWwindow*, int, int) { Director::getInstance()->requestRedraw(); });
    glfwSetWindowIconifyCallback(_window, [](GLFWwindow*, int iconified) {
        Application* app = Application::getInstance();
        // A view can exist without an application, and then iconifying has nobody to tell.
        if (!app) return;
        if (iconified) {
            app->applicationDidEnterBackground();
        } else {
            app->applicationWillEnterForeground();
        }
    });

    setFrameSize(rect.size.width, rect.size.height);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // The default minifying filter expects mipmaps, which are not uploaded here, so the texture
    // would be incomplete without this line. Nearest sampling also keeps zoomed pixels sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

GLViewImpl::~GLViewImpl() {
    if (_window) {
        // The texture belongs to this window's context, which must be current for the delete and
        // must still exist, so the window goes last.
        glfwMakeContextCurrent(_window);
        if (_texture) glDeleteTextures(1, &_texture);
        glfwDestroyWindow(_window);
        if (--liveWindows == 0) glfwTerminate();
    }
}

void GLViewImpl::end() {
    // Only raises the close flag; the window lives until the destructor runs.
    if (_window) glfwSetWindowShouldClose(_window, GLFW_TRUE);
}

bool GLViewImpl::windowShouldClose() { return !_window || glfwWindowShouldClose(_window); }

void GLViewImpl::pollEvents() { glfwPollEvents(); }

void GLViewImpl::waitEvents(double timeoutSeconds) {
    // Written as a negation so that NaN also ends up polling, along with zero and negative
    // timeouts. Infinity needs its own branch because glfwWaitEventsTimeout accepts only finite
    // values.
    if (!(timeoutSeconds > 0.0)) {
        glfwPollEvents();
    } else if (std::isinf(timeoutSeconds)) {
        glfwWaitEvents();
    } else {
        glfwWaitEventsTimeout(timeoutSeconds);
    }
}

void GLViewImpl::onKey(int key, int action, int mods) {
    if (action != GLFW_PRESS && action != GLFW_REPEAT && action != GLFW_RELEASE) return;
    // A repeat counts as pressed, so holding a key sends a stream of presses and a single release.
    handleKey(keyCodeOf(key), action != GLFW_RELEASE, (mods & GLFW_MOD_CONTROL) != 0,
              (mods & GLFW_MOD_SHIFT) != 0);
}

// Typed characters arrive here separately from key events, already resolved by the keyboard
// layout. A code point that encodes to nothing is dropped.
void GLViewImpl::onChar(unsigned int codepoint) {
    std::string text = utf8::encode(static_cast<char32_t>(codepoint));
    if (!text.empty()) handleText(text);
}

void GLViewImpl::present() {
    if (!_window) return;
    glfwMakeContextCurrent(_window);
    int fbw = 0, fbh = 0;
    // Asked for on each frame, because the size in pixels can change and can differ from the
    // window's size in screen units.
    glfwGetFramebufferSize(_window, &fbw, &fbh);
    glViewport(0, 0, fbw, fbh);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    const RenderTarget& frame = getFrameBuffer();
    if (frame.width() > 0 && frame.height() > 0) {
        // With both matrices at identity, the corners at -1 and 1 below cover the whole viewport.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, _texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Uploads the entire frame with its current dimensions, so a resized frame buffer needs no
        // separate texture step.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width(), frame.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     frame.pixels());
        // The buffer's first row is the top of the window.
        glBegin(GL_QUADS);
        glTexCoord2f(0.f, 1.f); glVertex2f(-1.f, -1.f);
        glTexCoord2f(1.f, 1.f); glVertex2f(1.f, -1.f);
        glTexCoord2f(1.f, 0.f); glVertex2f(1.f, 1.f);
        glTexCoord2f(0.f, 0.f); glVertex2f(-1.f, 1.f);
        glEnd();
        glDisable(GL_TEXTURE_2D);
    }
    glfwSwapBuffers(_window);
    // Said once, when the window first shows the scene: drivers wait for it before typing.
    if (_presentedFrames++ == 0) log("GLViewImpl: first frame presented");
}

std::string GLViewImpl::getClipboardString() const {
    const char* text = _window ? glfwGetClipboardString(_window) : nullptr;
    // GLFW returns null when the clipboard has no text it can convert, and it owns the string it
    // returns, so the text is copied out.
    return text ? std::string(text) : std::string();
}

void GLViewImpl::setClipboardString(const std::string& text) {
    if (_window) glfwSetClipboardString(_window, text.c_str());
}

}  // namespace cocos2d
