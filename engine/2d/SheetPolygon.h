#pragma once
// Polygon frames of a sprite sheet: the packer's triangle lists turned into the
// PolygonInfo that SpriteFrame holds.
#include <string>

#include "2d/SpriteFrame.h"
#include "base/Types.h"

namespace cocos2d {
namespace sheet {

// `triangles`: vertex indices; `vertices`: x y pairs in the trimmed sprite's pixels, y down
// from its top; `verticesUV`: x y pairs in texture pixels (all space-separated). The trimmed
// sprite of `spriteSize` sits at `offset` in `originalSize`, as SpriteFrame defines them.
// False with `problem` set when the lists are malformed or inconsistent.
bool buildPolygon(const std::string& triangles, const std::string& vertices,
                  const std::string& verticesUV, const Size& spriteSize, const Vec2& offset,
                  const Size& originalSize, PolygonInfo& out, std::string& problem);

}  // namespace sheet
}  // namespace cocos2d
