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
// Images whose filtered rows are fewer bytes than this are deflated with the format's fixed
// codes: building their own costs half a small frame's encode, and saves them little
// (bench_png: 20,000 frames of 4-40 px encode 40% faster and 2.3% larger; frames of 12 px
// and more a side are not affected).
constexpr size_t kFixedCodesBelow = 2048;

bool encodePng(const unsigned char* rgba, int width, int height, bool withAlpha,
               std::vector<unsigned char>& out, std::string& reason);

}  // namespace codecs
}  // namespace cocos2d
