#pragma once
// JPEG decoding (colour, greyscale, CMYK/YCCK to RGBA8) and encoding (RGB, quality 90)
// through libturbojpeg.
#include <string>
#include <vector>

#include "renderer/codecs/DecodedImage.h"

namespace cocos2d {
namespace codecs {

bool decodeJpeg(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
                std::string& reason);

// `rgba` holds width*height RGBA8 pixels; alpha is ignored (straight alpha: RGB is kept as is).
bool encodeJpeg(const unsigned char* rgba, int width, int height, int quality,
                std::vector<unsigned char>& out, std::string& reason);

}  // namespace codecs
}  // namespace cocos2d
