// WebP decoding: lossless with alpha is exact, lossy without alpha is close.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdlib>

#include "ImageSupport.h"
#include "renderer/Image.h"

using cocos2d::Image;
using namespace imagetest;

namespace {

// Encodes with libwebp and decodes through Image. Alpha must match in every pixel, colour only
// where alpha is not zero.
TEST(WebpDecode, LosslessWithAlphaIsExact) {
    const int w = 19, h = 11;
    const Bytes rgba = testPicture(w, h);
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    ASSERT_GT(size, 0u);
    // The encoder allocated this buffer, so the bytes are copied out before WebPFree releases it.
    const Bytes webp(out, out + size);
    WebPFree(out);

    Image image;
    ASSERT_TRUE(image.initWithImageData(webp.data(), webp.size(), "lossless.webp"));
    EXPECT_EQ(image.getFileType(), Image::Format::WEBP);
    EXPECT_TRUE(image.hasAlpha());
    ASSERT_EQ(image.getWidth(), w);
    ASSERT_EQ(image.getHeight(), h);
    // WebP may change the colour of fully clear pixels; compare only what is visible.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // An ASSERT, since the colour check that follows is chosen by this same alpha value.
        ASSERT_EQ(image.getData()[i + 3], rgba[i + 3]) << "pixel " << i / 4;
        if (rgba[i + 3] != 0) {
            EXPECT_EQ(Bytes(image.getData() + i, image.getData() + i + 3),
                      Bytes(rgba.begin() + i, rgba.begin() + i + 3)) << "pixel " << i / 4;
        }
    }
}

// Uses a flat colour so that lossy coding and chroma subsampling have no edges to smear, leaving
// only small rounding errors.
TEST(WebpDecode, LossyWithoutAlphaIsOpaque) {
    const int w = 32, h = 16;
    Bytes rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 180;
        rgb[i + 1] = 90;
        rgb[i + 2] = 30;
    }
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeRGB(rgb.data(), w, h, w * 3, 95, &out);
    ASSERT_GT(size, 0u);
    const Bytes webp(out, out + size);
    WebPFree(out);

    Image image;
    ASSERT_TRUE(image.initWithImageData(webp.data(), webp.size(), "lossy.webp"));
    EXPECT_FALSE(image.hasAlpha());
    ASSERT_EQ(image.getDataLen(), size_t(w) * h * 4);
    // Looks at the centre pixel, column 16 of row 8: (8 * 32 + 16) * 4 = byte 1088 of 2048. Colour
    // may be off by 4 at quality 95, but the filled-in alpha must be exactly 255.
    const unsigned char* p = image.getData() + (size_t(h / 2) * w + w / 2) * 4;
    EXPECT_NEAR(p[0], 180, 4);
    EXPECT_NEAR(p[1], 90, 4);
    EXPECT_NEAR(p[2], 30, 4);
    EXPECT_EQ(p[3], 255);
}

}  // namespace
