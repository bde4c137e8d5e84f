/*
 * Gives the shared vector, size, rectangle and colour constants their single program-wide
 * definitions.
 */
#include "base/Types.h"

namespace cocos2d {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color4B Color4B::WHITE{255, 255, 255, 255};
// Alpha is 255, so this black is opaque rather than all zeros.
const Color4B Color4B::BLACK{0, 0, 0, 255};

}  // namespace cocos2d
