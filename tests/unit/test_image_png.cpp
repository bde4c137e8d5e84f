// PNG decoding of every colour type / depth / interlace mode, and the PNG encoder.
#include <gtest/gtest.h>

#include "ImageSupport.h"
#include "renderer/Image.h"
#include "renderer/codecs/PngCodec.h"

using cocos2d::Image;
using namespace imagetest;

namespace {

// The name is the stem of both fixture files, the .png and its expected .rgba, and also the test's
// name suffix.
struct PngCase {
    const char* name;
    bool hasAlpha;
};
// Named in test output by its case, not as raw bytes.
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngFixtureDecode : public ::testing::TestWithParam<PngCase> {};

// Compares the decoded pixels byte for byte with a stored RGBA dump. The 7x5 size is awkward on
// purpose of coverage: 1, 2 and 4 bit rows end partway through a byte, and each of the seven Adam7
// passes still gets at least one pixel, because the passes starting at column 4 and at row 4 fall
// inside the picture.
TEST_P(PngFixtureDecode, MatchesExpectedRgba) {
    const PngCase& c = GetParam();
    const Bytes png = readFile(fixture(std::string("png/") + c.name + ".png"));
    const Bytes expected = readFile(fixture(std::string("png/") + c.name + ".rgba"));
    ASSERT_FALSE(png.empty());
    // 7 x 5 pixels at 4 bytes make 140 bytes; a damaged dump stops here instead of showing up as a
    // decoder failure.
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

// The _trns cases expect alpha although their colour types have no alpha channel: a transparency
// chunk is enough for hasAlpha to be true. The others follow the colour type.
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

// Odd sizes catch stride mistakes; one row and one column catch the edges of the filter.
class PngEncoderRoundTrip : public ::testing::TestWithParam<std::pair<int, int>> {};

// Encodes the same RGBA source with and without alpha, then decodes it through Image. PNG is
// lossless, so the pixels must match exactly.
TEST_P(PngEncoderRoundTrip, DecodesToTheSourcePixels) {
    const int w = GetParam().first, h = GetParam().second;
    const Bytes source = testPicture(w, h);
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "RGBA" : "RGB");
        Bytes png;
        std::string error;
        ASSERT_TRUE(cocos2d::codecs::encodePng(source.data(), w, h, withAlpha, png, error)) << error;
        Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        EXPECT_EQ(image.hasAlpha(), withAlpha);
        // The source stays RGBA in both passes. Without alpha the encoder drops the fourth byte
        // and decoding fills in 255, so the expected copy gets 255 there as well.
        Bytes expected = source;
        if (!withAlpha)
            for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
        EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), expected);
    }
}

// The largest size gives 97 rows of 4125 bytes with alpha, filter byte included, or about 400 kB
// before compression.
INSTANTIATE_TEST_SUITE_P(Sizes, PngEncoderRoundTrip,
                         ::testing::Values(std::make_pair(37, 23), std::make_pair(1, 1), std::make_pair(1, 40),
                                           std::make_pair(300, 1),
                                           // more rows than one deflate buffer holds
                                           std::make_pair(1031, 97)));

// Tries a null pointer with a valid size, then valid pixels with zero width. Both must return
// false, give a reason and leave the output empty.
TEST(PngEncoder, RefusesEmptyInput) {
    Bytes png;
    std::string error;
    EXPECT_FALSE(cocos2d::codecs::encodePng(nullptr, 4, 4, true, png, error));
    EXPECT_FALSE(error.empty());
    const Bytes source = testPicture(4, 4);
    // Cleared so that the message from the first refusal cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(cocos2d::codecs::encodePng(source.data(), 0, 4, true, png, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(png.empty());
}

TEST(PngDecoder, RefusesClaimedSizesBeforeAllocating) {
    // Valid chunks, tiny data: the header alone must not make the decoder reserve gigabytes.
    const Bytes idat = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    // The reason is matched as a substring of the decoder's message, so the wording around it may
    // change freely.
    struct Case { uint32_t w, h; const char* reason; };
    // At four bytes per pixel, 16384x16384 claims 1 GiB; it is expected to pass the pixel limit
    // and fail on missing data, while 20000x20000 must fail on its size. A row of 2^30 pixels
    // would take 2^32 bytes, which wraps to zero in 32-bit arithmetic.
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

// The inflated data must be exactly what the header implies: rows of a filter byte (0-4)
// and 3x2 RGBA pixels. A stream that runs short or goes on is refused, not cut or padded.
TEST(PngDecoder, ImageDataMustMatchTheHeader) {
    // Wraps raw bytes in a zlib stream. The size variable goes in as the buffer's capacity and
    // comes back as the length written, so the resize is needed to cut off the unused tail.
    const auto zlibOf = [](const Bytes& raw) {
        uLongf size = compressBound(uLong(raw.size()));
        Bytes packed(size);
        compress(packed.data(), &size, raw.data(), uLong(raw.size()));
        packed.resize(size);
        return packed;
    };
    // Builds two rows of 13 bytes: filter 1 followed by 0 to 11, then filter 2 followed by 10 to
    // 21.
    Bytes rows;
    for (int y = 0; y < 2; ++y) {
        rows.push_back(uint8_t(y ? 2 : 1));  // Sub, then Up
        for (int i = 0; i < 12; ++i) rows.push_back(uint8_t(10 * y + i));
    }
    struct Case { const char* name; Bytes raw; bool ok; };
    Bytes shortBy1(rows.begin(), rows.end() - 1), longBy1 = rows, badFilter = rows;
    longBy1.push_back(0);
    // Index 13 is the second row's filter byte, after one filter byte and 12 pixel bytes of the
    // first row; 5 is just past the last valid filter.
    badFilter[13] = 5;
    for (const Case& c : {Case{"exact", rows, true}, Case{"short", shortBy1, false},
                          Case{"long", longBy1, false}, Case{"filter 5", badFilter, false}}) {
        SCOPED_TRACE(c.name);
        const Bytes png = pngWithHeader(3, 2, zlibOf(c.raw));
        cocos2d::codecs::DecodedImage out;
        std::string error;
        EXPECT_EQ(cocos2d::codecs::decodePng(png.data(), png.size(), Image::kMaxPixels, out, error), c.ok)
            << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
    // Sub adds the pixel to the left, Up the pixel above.
    const Bytes png = pngWithHeader(3, 2, zlibOf(rows));
    cocos2d::codecs::DecodedImage out;
    std::string error;
    ASSERT_TRUE(cocos2d::codecs::decodePng(png.data(), png.size(), Image::kMaxPixels, out, error));
    // Sub works on whole pixels, so each byte adds the one four places back: the fifth is 4 + 0 =
    // 4, the sixth 5 + 1 = 6, the last 11 + 10 = 21. The first pixel has no left neighbour and
    // stays as stored.
    const Bytes top = {0, 1, 2, 3, 4, 6, 8, 10, 12, 15, 18, 21};
    Bytes expected = top;
    // Up adds the decoded byte above, not the stored one, so the last byte becomes 21 + 21 = 42.
    for (int i = 0; i < 12; ++i) expected.push_back(uint8_t(top[i] + 10 + i));
    EXPECT_EQ(Bytes(out.rgba.data(), out.rgba.data() + out.rgba.size()), expected);
}

}  // namespace
