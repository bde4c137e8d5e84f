#include "renderer/CustomCommand.h"

namespace cocos2d {

CustomCommand::CustomCommand() = default;
CustomCommand::~CustomCommand() = default;

void CustomCommand::init(float globalZOrder) { _globalOrder = globalZOrder; }

void CustomCommand::execute(Renderer&) {
    if (!func) return;
    // The function may delete this command, and with it `func`: run a copy, touch nothing after.
    std::function<void()> call = func;
    call();
}

}  // namespace cocos2d
