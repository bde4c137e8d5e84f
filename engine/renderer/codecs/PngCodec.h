#pragma once
// PNG decoding (libspng, every colour type and depth to RGBA8) and encoding with
// either libspng or libpng, so that the benchmark can compare both.
#include <string>
#include <vector>

#include "renderer/codecs/DecodedImage.h"

namespace cocos2d {
namespace codecs {

struct PngEncoderSettings {
    enum class Library { Spng, Libpng };
    // Row filters the encoder may choose from; the values are those of libpng and libspng.
    enum Filter { kNone = 0x08, kSub = 0x10, kUp = 0x20, kAvg = 0x40, kPaeth = 0x80, kAll = 0xF8 };

    // The defaults are the usual reference: zlib level 6 with adaptive filtering.
    Library library = Library::Spng;
    int level = 6;     // zlib level 0..9
    int filters = kAll;
    int strategy = 1;  // zlib strategy: 0 default, 1 filtered, 2 huffman only, 3 RLE
};

// The setting used when saving; chosen with bench/bench_png.cpp.
PngEncoderSettings defaultPngEncoderSettings();

bool decodePng(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
               std::string& error);

// `rgba` holds width*height RGBA8 pixels; withAlpha false writes RGB and drops alpha.
bool encodePng(const unsigned char* rgba, int width, int height, bool withAlpha,
               const PngEncoderSettings& settings, std::vector<unsigned char>& out,
               std::string& error);

}  // namespace codecs
}  // namespace cocos2d
