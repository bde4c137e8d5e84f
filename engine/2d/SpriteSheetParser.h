#pragma once
// Turns a sprite-sheet dictionary (property-list formats 0 to 3) into checked frame
// definitions, logging what it has to repair or skip.
#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "base/Types.h"
#include "base/Value.h"

namespace cocos2d {
namespace sheet {

// One frame as SpriteFrame takes it (see SpriteFrame.h for the geometry).
struct FrameDef {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    PolygonInfo polygon;               // empty: drawn as a rectangle
    std::vector<std::string> aliases;  // further names, unique within the sheet
};

// "metadata"/"textureFileName", or "" when the sheet names no texture (logged, naming
// `sheetForLog`, when the entry is there but not a string).
std::string textureFileName(const ValueMap& dict, const std::string& sheetForLog);

// An entry of the sheet that gives no frame, and why (the text of its log line).
struct RefusedFrame {
    std::string name;
    std::string reason;
};

// The usable frames of `dict`, sorted by name, checked against a texture of `textureSize`
// pixels, and the entries it skips. Each frame that is repaired or skipped gets one log
// line naming `sheetForLog` and the frame. False, with a log line and `reason` set, when
// the sheet as a whole cannot be read.
bool readFrames(const ValueMap& dict, const Size& textureSize, const std::string& sheetForLog,
                std::vector<FrameDef>& frames, std::vector<RefusedFrame>& refused,
                std::string& reason);

}  // namespace sheet
}  // namespace cocos2d
