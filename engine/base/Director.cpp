#include "base/Director.h"

#include <chrono>

#include "2d/Scene.h"
#include "base/AutoreleasePool.h"
#include "base/EventDispatcher.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"

namespace cocos2d {
namespace {
double nowSeconds() {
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
    : _renderer(new Renderer()), _eventDispatcher(new EventDispatcher()), _startTime(nowSeconds()) {}

Director::~Director() { reset(); }

void Director::setOpenGLView(GLView* view) {
    if (view == _view) return;
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
    _renderer->setDefaultTarget(_view ? &_view->getFrameBuffer() : nullptr);
}

void Director::setAnimationInterval(float interval) { _animationInterval = interval; }

void Director::stopAnimation() { _invalid = true; }

void Director::startAnimation() { _invalid = false; }

void Director::setContentScaleFactor(float scaleFactor) { _contentScaleFactor = scaleFactor; }

void Director::runWithScene(Scene* scene) {
    if (!scene || scene == _runningScene) return;
    scene->retain();
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->release();
    }
    _runningScene = scene;
    _runningScene->onEnter();
}

Node* Director::getRunningSceneNode() const { return _runningScene; }

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    if (node) {
        node->retain();
        node->onEnter();
    }
    if (_notificationNode) {
        _notificationNode->onExit();
        _notificationNode->release();
    }
    _notificationNode = node;
}

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }

void Director::drawScene() {
    bool drawing = _view && !_invalid;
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
    _totalTime = nowSeconds() - _startTime;
    drawScene();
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
    PoolManager::getInstance()->getCurrentPool()->clear();
    _invalid = false;
    _endRequested = false;
    _displayStats = false;
    _animationInterval = 1.f / 60.f;
    _contentScaleFactor = 1.f;
}

}  // namespace cocos2d
