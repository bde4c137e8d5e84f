#pragma once
// PowerVR textures (.pvr v2 and v3, optionally wrapped in a .pvr.ccz container) with
// uncompressed pixel formats, first mip level, converted to RGBA8.
#include <string>

#include "renderer/codecs/DecodedImage.h"

namespace cocos2d {
namespace codecs {

bool isPvrTexture(const unsigned char* data, size_t len);  // a v2 or v3 header, not a container

// Accepts a bare texture or a CCZ container holding one. GPU-compressed formats are refused.
bool decodePvr(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
               std::string& reason);

}  // namespace codecs
}  // namespace cocos2d
