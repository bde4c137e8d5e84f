#pragma once
// Polygon frames of a sprite sheet: the packer's triangle lists turned into the
// PolygonInfo that SpriteFrame holds.
#include <string>

#include "2d/SpriteFrame.h"
#include "base/Types.h"

namespace cocos2d {
namespace sheet {

// As packers write them, all space-separated: `triangles` indexes both lists; `vertices`
// are x y pairs in the untrimmed sprite of `originalSize`, y down from its top-left corner,
// with the trim already in them; `verticesUV` are x y texel positions in the sheet, y down,
// already turned for a rotated frame. False with `reason` set when the lists are
// malformed or inconsistent.
bool buildPolygon(const std::string& triangles, const std::string& vertices,
                  const std::string& verticesUV, const Size& originalSize, PolygonInfo& out,
                  std::string& reason);

}  // namespace sheet
}  // namespace cocos2d
