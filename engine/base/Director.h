#pragma once
// The one director: holds the view and the running scene, and runs a frame of the main
// loop: visit the scene into the renderer, execute the renderer's queue, present, then
// drain the autorelease pool.
#include <memory>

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

    GLView* getOpenGLView() const { return _view; }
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

    // One frame of the main loop.
    void mainLoop();
    // Asks the view to close; the application's loop then ends.
    void end();
    bool isEndRequested() const { return _endRequested; }
    // Drops the scene, the view and queued commands; the director is as new.
    void reset();

protected:
    Director();
    virtual ~Director();

private:
    void drawScene();

    GLView* _view = nullptr;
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
};

}  // namespace cocos2d
