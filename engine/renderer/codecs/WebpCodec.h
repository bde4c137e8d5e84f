#pragma once
// WebP decoding (lossy or lossless, with alpha) through libwebp; still images only.
#include <string>

#include "renderer/codecs/DecodedImage.h"

namespace cocos2d {
namespace codecs {

bool decodeWebp(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
                std::string& reason);

}  // namespace codecs
}  // namespace cocos2d
