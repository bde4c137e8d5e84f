#pragma once
// A unit of work in the renderer's queue. The renderer executes each queued command once
// and never deletes one: whoever allocated a command owns it.

namespace cocos2d {

class Renderer;

class RenderCommand {
public:
    virtual ~RenderCommand();
    float getGlobalZOrder() const { return _globalOrder; }
    virtual void execute(Renderer& renderer) = 0;

protected:
    RenderCommand() = default;
    float _globalOrder = 0.f;
};

}  // namespace cocos2d
