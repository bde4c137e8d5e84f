#pragma once
// What every decoder hands back to Image (RGBA8, straight alpha, top row first),
// and the size check each one runs before it allocates.
#include <cstdint>
#include <string>

#include "renderer/codecs/PixelBuffer.h"

namespace cocos2d {
namespace codecs {

struct DecodedImage {
    PixelBuffer rgba;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

// "" when width x height is a decodable size, else the reason.
inline std::string checkDimensions(uint64_t width, uint64_t height, long long maxPixels) {
    if (width == 0 || height == 0) return "image has zero width or height";
    // Both factors are bounded first so that the product cannot overflow.
    if (width > static_cast<uint64_t>(maxPixels) || height > static_cast<uint64_t>(maxPixels) ||
        width * height > static_cast<uint64_t>(maxPixels))
        return "image of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels is too large";
    return {};
}

}  // namespace codecs
}  // namespace cocos2d
