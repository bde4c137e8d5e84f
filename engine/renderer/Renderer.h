#pragma once
// The command queue. render() executes the queued commands in order of global z-order,
// queue order among equals, each once; commands drawing pixels go to the current target.
#include <vector>

#include "renderer/RenderTarget.h"

namespace cocos2d {

class RenderCommand;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void addCommand(RenderCommand* command);
    void render();
    // Drops queued commands without executing them.
    void clear();
    size_t getQueuedCount() const { return _queue.size(); }

    // The target that drawing commands write to; the default target is the window's frame.
    void setDefaultTarget(RenderTarget* target) { _defaultTarget = target; }
    void pushTarget(RenderTarget* target);
    void popTarget();
    RenderTarget* getCurrentTarget() const;

private:
    std::vector<RenderCommand*> _queue;
    std::vector<RenderTarget*> _targets;
    RenderTarget* _defaultTarget = nullptr;
    bool _rendering = false;
};

}  // namespace cocos2d
