// PNG decoding of every colour type / depth / interlace mode, and both PNG encoders.
#include <gtest/gtest.h>

#include "renderer/Image.h"
#include "renderer/codecs/PngCodec.h"
#include "test_image_support.h"

using cocos2d::Image;
using cocos2d::codecs::PngEncoderSettings;
using namespace imagetest;

namespace {

struct PngCase {
    const char* name;
    bool hasAlpha;
};
// Named in test output by its case, not as raw bytes.
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngFixtureDecode : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngFixtureDecode, MatchesExpectedRgba) {
    const PngCase& c = GetParam();
    const Bytes png = readFile(fixture(std::string("png/") + c.name + ".png"));
    const Bytes expected = readFile(fixture(std::string("png/") + c.name + ".rgba"));
    ASSERT_FALSE(png.empty());
    ASSERT_EQ(expected.size(), 7u * 5u * 4u);

    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size(), c.name));
    EXPECT_EQ(image.getFileType(), Image::Format::PNG);
    EXPECT_EQ(image.getWidth(), 7);
    EXPECT_EQ(image.getHeight(), 5);
    EXPECT_EQ(image.hasAlpha(), c.hasAlpha);
    ASSERT_EQ(image.getDataLen(), expected.size());
    EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllColourTypes, PngFixtureDecode,
    ::testing::Values(PngCase{"grey1", false}, PngCase{"grey2", false}, PngCase{"grey4", false},
                      PngCase{"grey8", false}, PngCase{"grey16", false}, PngCase{"rgb8", false},
                      PngCase{"rgb16", false}, PngCase{"pal1", false}, PngCase{"pal2", false},
                      PngCase{"pal4", false}, PngCase{"pal8", false}, PngCase{"ga8", true},
                      PngCase{"ga16", true}, PngCase{"rgba8", true}, PngCase{"rgba16", true},
                      PngCase{"pal2_trns", true}, PngCase{"pal8_trns", true},
                      PngCase{"grey4_trns", true}, PngCase{"grey16_trns", true},
                      PngCase{"rgb8_trns", true}, PngCase{"rgb16_trns", true},
                      PngCase{"grey2_adam7", false}, PngCase{"pal4_trns_adam7", true},
                      PngCase{"rgb16_adam7", false}, PngCase{"rgba8_adam7", true}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

struct EncoderCase {
    const char* label;
    PngEncoderSettings::Library library;
    int level;
    int filters;
    int strategy;
};
void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.label; }

class PngEncoderRoundTrip : public ::testing::TestWithParam<EncoderCase> {};

// Every setting the benchmark may pick must give back the same pixels, with and without alpha.
TEST_P(PngEncoderRoundTrip, DecodesToTheSourcePixels) {
    const EncoderCase& c = GetParam();
    PngEncoderSettings settings;
    settings.library = c.library;
    settings.level = c.level;
    settings.filters = c.filters;
    settings.strategy = c.strategy;
    const int w = 37, h = 23;  // odd sizes catch stride mistakes
    const Bytes source = testPicture(w, h);
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "RGBA" : "RGB");
        Bytes png;
        std::string error;
        ASSERT_TRUE(cocos2d::codecs::encodePng(source.data(), w, h, withAlpha, settings, png, error))
            << error;
        Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        EXPECT_EQ(image.hasAlpha(), withAlpha);
        Bytes expected = source;
        if (!withAlpha)
            for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
        EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), expected);
    }
}

constexpr auto kSpng = PngEncoderSettings::Library::Spng;
constexpr auto kLibpng = PngEncoderSettings::Library::Libpng;
INSTANTIATE_TEST_SUITE_P(
    Settings, PngEncoderRoundTrip,
    ::testing::Values(EncoderCase{"spng_default", kSpng, 6, PngEncoderSettings::kAll, 1},
                      EncoderCase{"spng_fast_none", kSpng, 1, PngEncoderSettings::kNone, 0},
                      EncoderCase{"spng_rle_paeth", kSpng, 9, PngEncoderSettings::kPaeth, 3},
                      EncoderCase{"libpng_default", kLibpng, 6, PngEncoderSettings::kAll, 1},
                      EncoderCase{"libpng_fast_none", kLibpng, 1, PngEncoderSettings::kNone, 0},
                      EncoderCase{"libpng_rle_up", kLibpng, 9, PngEncoderSettings::kUp, 3}),
    [](const ::testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.label); });

TEST(PngEncoder, RefusesEmptyInputAndBadSettings) {
    Bytes png;
    std::string error;
    EXPECT_FALSE(cocos2d::codecs::encodePng(nullptr, 4, 4, true,
                                            cocos2d::codecs::defaultPngEncoderSettings(), png, error));
    EXPECT_FALSE(error.empty());

    const Bytes source = testPicture(4, 4);
    for (auto library : {kSpng, kLibpng}) {
        PngEncoderSettings bad;
        bad.library = library;
        bad.level = 42;
        error.clear();
        EXPECT_FALSE(cocos2d::codecs::encodePng(source.data(), 4, 4, true, bad, png, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(png.empty());
    }
}

TEST(PngDecoder, RefusesClaimedSizesBeforeAllocating) {
    // Valid chunks, tiny data: the header alone must not make the decoder reserve gigabytes.
    const Bytes idat = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    struct Case { uint32_t w, h; const char* reason; };
    for (const Case& c : {Case{16384, 16384, "truncated PNG data"},
                          Case{20000, 20000, "too large"}, Case{1u << 30, 1, "PNG data"}}) {
        const Bytes png = pngWithHeader(c.w, c.h, idat);
        cocos2d::codecs::DecodedImage out;
        std::string error;
        EXPECT_FALSE(cocos2d::codecs::decodePng(png.data(), png.size(), Image::kMaxPixels, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.w << "x" << c.h << ": " << error;
        EXPECT_TRUE(out.rgba.empty());
    }
}

}  // namespace
