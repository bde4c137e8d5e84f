/*
 * Decides in each frame whether anything needs drawing, then visits the nodes, runs the render
 * queue and drains the pool. A flag and an earliest due time together say when a redraw is wanted;
 * the loop uses them up, and getIdleWait turns them into a time to sleep. Due times are measured
 * from the moment the current clock was set. The running scene and the notification node are held
 * by manual retain and release, paired with onEnter and onExit.
 */
#include "base/Director.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

namespace cocos2d {
namespace {
// As a due time, infinity is never reached by the clock and loses every std::min, so no extra flag
// is needed for "nothing scheduled".
constexpr double kNever = std::numeric_limits<double>::infinity();

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _renderer(new Renderer()),
      _eventDispatcher(new EventDispatcher()),
      _startTime(steadySeconds()),
      _clock(steadySeconds),
      _redrawAt(kNever) {}

Director::~Director() { reset(); }

TextureCache* Director::getTextureCache() const {
    // Made on first use. After a reset the next call makes a new cache, so callers must not keep
    // the pointer across one.
    if (!_textureCache) _textureCache = new TextureCache();
    return _textureCache;
}

void Director::setOpenGLView(GLView* view) {
    if (view == _view.get()) return;
    _view = view;
    _renderer->setDefaultTarget(_view ? &_view->getFrameBuffer() : nullptr);
    requestRedraw();
}

void Director::setAnimationInterval(float interval) { _animationInterval = interval; }

void Director::stopAnimation() { _invalid = true; }

void Director::startAnimation() {
    _invalid = false;
    requestRedraw();
}

void Director::setContentScaleFactor(float scaleFactor) { _contentScaleFactor = scaleFactor; }

void Director::runWithScene(Scene* scene) {
    if (!scene || scene == _runningScene) return;
    // Retained before the old scene is let go, in case the old scene held the last reference to
    // the new one.
    scene->retain();
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->release();
    }
    _runningScene = scene;
    _runningScene->onEnter();
    requestRedraw();
}

Node* Director::getRunningSceneNode() const { return _runningScene; }

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    // The new node enters before the old one exits, and the getter still returns the old node
    // during both calls.
    if (node) {
        node->retain();
        node->onEnter();
    }
    if (_notificationNode) {
        _notificationNode->onExit();
        _notificationNode->release();
    }
    _notificationNode = node;
    requestRedraw();
}

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }

double Director::getCurrentTime() const { return _clock() - _startTime; }

void Director::setClock(std::function<double()> clock) {
    _clock = clock ? std::move(clock) : std::function<double()>(steadySeconds);
    _startTime = _clock();
    _totalTime = 0.0;
    // A time scheduled on the old clock means nothing on the new one, so it is dropped.
    _redrawAt = kNever;
}

// The earliest request wins: with 5.0 pending, asking for 7.0 changes nothing, while asking for
// 3.0 moves it to 3.0.
void Director::requestRedrawAt(double time) { _redrawAt = std::min(_redrawAt, time); }

bool Director::isRedrawDue() const {
    return _redrawRequested || _renderer->getQueuedCount() > 0 || getCurrentTime() >= _redrawAt;
}

double Director::getIdleWait() const {
    if (isRedrawDue()) return 0.0;
    return _redrawAt == kNever ? kNever : _redrawAt - getCurrentTime();
}

void Director::drawScene(bool redraw) {
    bool drawing = redraw && _view && !_invalid;
    if (drawing) {
        RenderTarget& frame = _view->getFrameBuffer();
        _view->prepareFrame();
        _renderer->setDefaultTarget(&frame);
        AffineTransform root = _view->getDesignToFrameTransform();
        if (_runningScene) _runningScene->visit(_renderer.get(), root, 0);
        if (_notificationNode) _notificationNode->visit(_renderer.get(), root, 0);
    }
    // The queue runs even while the animation is stopped: what input queued must execute
    // before the pool releases what it made.
    _renderer->render();
    if (drawing) _view->present();
}

void Director::mainLoop() {
    ++_totalFrames;
    _totalTime = getCurrentTime();
    // The same test as isRedrawDue, but on the time taken once for this frame, so that it agrees
    // with the check below that clears the due time.
    const bool redraw = _redrawRequested || _renderer->getQueuedCount() > 0 || _totalTime >= _redrawAt;
    // Asked for from here on belongs to the next frame.
    _redrawRequested = false;
    // Cleared only once reached: a frame drawn earlier for another reason leaves the scheduled
    // redraw standing.
    if (_totalTime >= _redrawAt) _redrawAt = kNever;
    drawScene(redraw);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::end() {
    _endRequested = true;
    if (_view) _view->end();
}

void Director::reset() {
    _renderer->clear();
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->release();
        _runningScene = nullptr;
    }
    setNotificationNode(nullptr);
    setOpenGLView(nullptr);
    // Drained after the nodes are let go and before the texture cache is deleted; a destructor
    // asking for the cache after its deletion would create another one.
    PoolManager::getInstance()->getCurrentPool()->clear();
    delete _textureCache;
    _textureCache = nullptr;
    _invalid = false;
    _endRequested = false;
    _displayStats = false;
    _animationInterval = 1.f / 60.f;
    _contentScaleFactor = 1.f;
    setClock(nullptr);
    _redrawRequested = true;
}

}  // namespace cocos2d
