/*
 * Gives commands their virtual destructor, so deletion through RenderCommand pointers works.
 */
#include "renderer/RenderCommand.h"

namespace cocos2d {

RenderCommand::~RenderCommand() = default;

}  // namespace cocos2d
