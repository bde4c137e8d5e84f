// JPEG decoding of colour, greyscale and CMYK files, and the JPEG writer.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>

#include "ImageSupport.h"
#include "renderer/Image.h"
#include "renderer/codecs/JpegCodec.h"

using cocos2d::Image;
using namespace imagetest;

namespace {

// Packs raw pixels into a JPEG at quality 95 through TurboJPEG. Starting from a null pointer and
// zero size lets the library allocate the output buffer, so it has to be released with tjFree,
// after the copy into the result. A failed compression returns an empty vector, which the caller
// must check.
Bytes compress(const Bytes& pixels, int w, int h, int pixelFormat, int subsampling) {
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(tj, pixels.data(), w, w * tjPixelSize[pixelFormat], h, pixelFormat,
                               &jpeg, &size, subsampling, 95, 0);
    Bytes out = rc == 0 ? Bytes(jpeg, jpeg + size) : Bytes();
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// Returns the largest per-byte distance between two buffers of n bytes, so one bad channel is
// enough to fail a tolerance check; n of zero gives 0.
int maxDifference(const unsigned char* a, const unsigned char* b, size_t n) {
    int worst = 0;
    for (size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

struct JpegCase {
    const char* label;
    int pixelFormat;
    int subsampling;
    // Only the first tjPixelSize bytes are read: one for grey, three for RGB, four for CMYK. The
    // rest is padding.
    unsigned char source[4];  // one flat colour in the source pixel format
    unsigned char rgba[4];    // what it must decode to
};
// Named in test output by its case, not as raw bytes.
void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.label; }

class JpegDecode : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegDecode, ConvertsToOpaqueRgba) {
    const JpegCase& c = GetParam();
    const int w = 24, h = 16, bytes = tjPixelSize[c.pixelFormat];
    Bytes pixels;
    // A single flat colour keeps chroma subsampling from blurring anything, so a small tolerance
    // is enough even for the 4:2:0 case.
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), c.source, c.source + bytes);
    const Bytes jpeg = compress(pixels, w, h, c.pixelFormat, c.subsampling);
    ASSERT_FALSE(jpeg.empty());

    Image image;
    ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size(), c.label));
    EXPECT_EQ(image.getFileType(), Image::Format::JPG);
    EXPECT_FALSE(image.hasAlpha());
    ASSERT_EQ(image.getWidth(), w);
    ASSERT_EQ(image.getHeight(), h);
    // Samples 11 of the 384 pixels (0, 37, ... 370). A step that shares no factor with the width
    // of 24 lands on a different column each time.
    for (int i = 0; i < w * h; i += 37)
        EXPECT_LE(maxDifference(image.getData() + i * 4, c.rgba, 4), 3) << "pixel " << i;
}

// In cmyk_red the inverted values mean no cyan, full magenta and yellow, and no black, which
// leaves pure red. Labels also become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ColourSpaces, JpegDecode,
    ::testing::Values(
        JpegCase{"colour", TJPF_RGB, TJSAMP_420, {200, 40, 90, 0}, {200, 40, 90, 255}},
        JpegCase{"grey", TJPF_GRAY, TJSAMP_GRAY, {77, 0, 0, 0}, {77, 77, 77, 255}},
        // Inverted CMYK, as Adobe writes it: c=m=y=255 is no ink, k=128 a mid grey.
        JpegCase{"cmyk_grey", TJPF_CMYK, TJSAMP_444, {255, 255, 255, 128}, {128, 128, 128, 255}},
        JpegCase{"cmyk_red", TJPF_CMYK, TJSAMP_444, {255, 0, 0, 255}, {255, 0, 0, 255}}),
    [](const ::testing::TestParamInfo<JpegCase>& info) { return std::string(info.param.label); });

TEST(JpegEncode, KeepsColourUnderAnyAlphaAndIsDeterministic) {
    const int w = 40, h = 24;
    Bytes rgba = testPicture(w, h);
    // Alpha runs 0, 4, 8 ... 252 and wraps, so every 64th pixel, 15 of the 960, is fully clear
    // while still carrying colour.
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 3] = static_cast<unsigned char>(i);
    Bytes first, second;
    std::string error;
    ASSERT_TRUE(cocos2d::codecs::encodeJpeg(rgba.data(), w, h, 90, first, error)) << error;
    ASSERT_TRUE(cocos2d::codecs::encodeJpeg(rgba.data(), w, h, 90, second, error)) << error;
    EXPECT_EQ(first, second);

    Image image;
    ASSERT_TRUE(image.initWithImageData(first.data(), first.size()));
    ASSERT_EQ(image.getDataLen(), rgba.size());
    // Colour is kept where alpha is zero too: straight alpha is dropped, not multiplied in.
    long long error_sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(image.getData()[i + 3], 255);
        for (int c = 0; c < 3; ++c) error_sum += std::abs(int(image.getData()[i + c]) - int(rgba[i + c]));
    }
    // The limit is on the mean over 2880 colour samples, since JPEG is lossy and single pixels may
    // be further off.
    EXPECT_LT(double(error_sum) / double(w * h * 3), 4.0);
}

}  // namespace
