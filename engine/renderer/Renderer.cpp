#include "renderer/Renderer.h"

#include <algorithm>

#include "renderer/RenderCommand.h"

namespace cocos2d {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command) {
    if (command) _queue.push_back(command);
}

void Renderer::render() {
    if (_rendering) return;
    _rendering = true;
    // Commands queued while executing (a save step queueing more work) run in the same pass.
    while (!_queue.empty()) {
        std::vector<RenderCommand*> batch;
        batch.swap(_queue);
        const auto byOrder = [](RenderCommand* a, RenderCommand* b) {
            return a->getGlobalZOrder() < b->getGlobalZOrder();
        };
        // Usually queued in order already (a conversion queues tens of thousands at one order):
        // one look then spares the sort its buffer and its merges.
        if (!std::is_sorted(batch.begin(), batch.end(), byOrder))
            std::stable_sort(batch.begin(), batch.end(), byOrder);
        for (RenderCommand* cmd : batch) cmd->execute(*this);
    }
    _targets.clear();
    _rendering = false;
}

void Renderer::clear() { _queue.clear(); }

void Renderer::pushTarget(RenderTarget* target) { _targets.push_back(target); }

void Renderer::popTarget() {
    if (!_targets.empty()) _targets.pop_back();
}

RenderTarget* Renderer::getCurrentTarget() const {
    return _targets.empty() ? _defaultTarget : _targets.back();
}

}  // namespace cocos2d
