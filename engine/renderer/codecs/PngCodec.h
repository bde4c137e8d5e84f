#pragma once
// PNG decoding (every colour type and depth to RGBA8) and encoding of 8-bit RGBA or RGB.
#include <string>
#include <vector>

#include "renderer/codecs/DecodedImage.h"

namespace cocos2d {
namespace codecs {

bool decodePng(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
               std::string& reason);

// `rgba` holds width*height RGBA8 pixels; withAlpha false writes RGB and drops alpha.
// `out` is replaced by the file's bytes; the memory it held is reused.
bool encodePng(const unsigned char* rgba, int width, int height, bool withAlpha,
               std::vector<unsigned char>& out, std::string& reason);

}  // namespace codecs
}  // namespace cocos2d
