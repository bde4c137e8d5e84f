#pragma once
// A command that calls a function when the renderer reaches it. The function may delete
// its own command.
#include <functional>

#include "renderer/RenderCommand.h"

namespace cocos2d {

class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override;

    void init(float globalZOrder);
    void execute(Renderer& renderer) override;

    std::function<void()> func;
};

}  // namespace cocos2d
