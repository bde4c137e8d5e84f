#pragma once
// The one director: holds the view and the running scene, and runs a frame of the main
// loop: visit the scene into the renderer, execute the renderer's queue, present, then
// drain the autorelease pool. The scene is drawn and presented only in a frame that has
// something new to show; the queue runs and the pool drains in every frame.
#include <functional>
#include <memory>

#include "base/RefPtr.h"
#include "base/Types.h"

namespace cocos2d {

class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return _view.get(); }
    void setOpenGLView(GLView* view);

    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }

    // Seconds between frames.
    virtual void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    virtual void stopAnimation();
    virtual void startAnimation();
    bool isAnimating() const { return !_invalid; }

    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _contentScaleFactor; }

    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    Node* getRunningSceneNode() const;
    // Drawn over the scene and first to get input (the message panel).
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);

    // The design resolution of the view; zero without a view.
    Size getWinSize() const;

    Renderer* getRenderer() const { return _renderer.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TextureCache* getTextureCache() const;
    unsigned long long getTotalFrames() const { return _totalFrames; }
    // Seconds since the director was made, as of the current frame.
    double getTotalTime() const { return _totalTime; }
    // The same clock read now: input arrives between frames.
    double getCurrentTime() const;
    // Replaces the clock (seconds, any origin) for tests; null restores the steady clock.
    void setClock(std::function<double()> clock);

    // The next frame draws and presents. Input, a new view, scene or notification node and
    // queued render work ask for it themselves; anything else that changes the screen calls this.
    void requestRedraw() { _redrawRequested = true; }
    // A frame at that time (getTotalTime's clock) draws: for what changes by itself, like a blink.
    void requestRedrawAt(double time);
    // Whether the next frame would draw, as of now.
    bool isRedrawDue() const;
    // Seconds the loop may wait for input before the next frame is due: 0 when it is due
    // now, infinity when only input can change the screen.
    double getIdleWait() const;

    // One frame of the main loop.
    void mainLoop();
    // Asks the view to close; the application's loop then ends.
    void end();
    bool isEndRequested() const { return _endRequested; }
    // Drops the scene, the view, queued commands and cached textures; the director is as new.
    void reset();

protected:
    Director();
    virtual ~Director();

private:
    void drawScene(bool redraw);

    RefPtr<GLView> _view;
    Scene* _runningScene = nullptr;
    Node* _notificationNode = nullptr;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    mutable TextureCache* _textureCache = nullptr;
    bool _displayStats = false;
    float _animationInterval = 1.f / 60.f;
    bool _invalid = false;
    float _contentScaleFactor = 1.f;
    bool _endRequested = false;
    unsigned long long _totalFrames = 0;
    double _totalTime = 0.0;
    double _startTime = 0.0;
    std::function<double()> _clock;
    bool _redrawRequested = true;
    double _redrawAt;
};

}  // namespace cocos2d
