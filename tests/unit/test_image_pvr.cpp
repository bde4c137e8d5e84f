// PVR v2/v3 and .pvr.ccz decoding: every uncompressed pixel format, and what is refused.
#include <gtest/gtest.h>

#include "ImageSupport.h"
#include "TestSupport.h"
#include "renderer/Image.h"

using cocos2d::Image;
using namespace imagetest;

namespace {

// The file name keeps its extension, and the expected pixels sit beside it with .rgba appended, as
// in rgba8888_v2.pvr.rgba.
struct PvrCase {
    const char* file;
    bool hasAlpha;
};
// Named in test output by its case, not as raw bytes.
void PrintTo(const PvrCase& c, std::ostream* os) { *os << c.file; }

class PvrFixtureDecode : public ::testing::TestWithParam<PvrCase> {};

// Decodes a 3x2 fixture and compares it with its 24-byte RGBA dump. The comparison is exact, so
// the way narrow channels are widened to 8 bits is fixed by the dumps too.
TEST_P(PvrFixtureDecode, MatchesExpectedRgba) {
    const PvrCase& c = GetParam();
    const Bytes data = readFile(fixture(std::string("pvr/") + c.file));
    const Bytes expected = readFile(fixture(std::string("pvr/") + c.file + ".rgba"));
    ASSERT_FALSE(data.empty());
    ASSERT_EQ(expected.size(), 3u * 2u * 4u);

    Image image;
    ASSERT_TRUE(image.initWithImageData(data.data(), data.size(), c.file));
    EXPECT_EQ(image.getFileType(), Image::Format::PVR);
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.hasAlpha(), c.hasAlpha);
    EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()), expected);
}

std::string caseName(const ::testing::TestParamInfo<PvrCase>& info) {
    std::string name = info.param.file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    PixelFormats, PvrFixtureDecode,
    ::testing::Values(
        PvrCase{"rgba8888_v2.pvr", true}, PvrCase{"rgba8888_v3.pvr", true},
        PvrCase{"rgba4444_v2.pvr", true}, PvrCase{"rgba4444_v3.pvr", true},
        PvrCase{"rgba5551_v2.pvr", true}, PvrCase{"rgba5551_v3.pvr", true},
        PvrCase{"rgb565_v2.pvr", false}, PvrCase{"rgb565_v3.pvr", false},
        PvrCase{"rgb888_v2.pvr", false}, PvrCase{"rgb888_v3.pvr", false},
        PvrCase{"a8_v2.pvr", true}, PvrCase{"a8_v3.pvr", true}, PvrCase{"i8_v2.pvr", false},
        PvrCase{"i8_v3.pvr", false}, PvrCase{"ai88_v2.pvr", true}, PvrCase{"ai88_v3.pvr", true},
        PvrCase{"bgra8888_v2.pvr", true}, PvrCase{"bgra8888_v3.pvr", true}),
    caseName);

// Runs the same test body over header and container variants. The .ccz files must still report PVR
// as their type, so the container does not show in the result.
INSTANTIATE_TEST_SUITE_P(
    HeaderVariants, PvrFixtureDecode,
    ::testing::Values(PvrCase{"metadata_v3.pvr", true}, PvrCase{"flipped_v2.pvr", true},
                      PvrCase{"premultiplied_v3.pvr", true},
                      PvrCase{"rgba8888_v2.pvr.ccz", true},
                      PvrCase{"rgba4444_v3.pvr.ccz", true}),
    caseName);

TEST(PvrDecode, BitExpansionReachesFullRange) {
    // One RGBA4444 pixel 0xF08F and one RGB565 pixel 0x8410, built by hand.
    auto v3 = [](uint64_t format, std::initializer_list<unsigned char> pixel) {
        Bytes data(52, 0);
        const uint32_t fields[] = {0x03525650, 0, uint32_t(format), uint32_t(format >> 32), 0, 0,
                                   1, 1, 1, 1, 1, 1, 0};
        for (int i = 0; i < 13; ++i)
            for (int b = 0; b < 4; ++b) data[i * 4 + b] = static_cast<unsigned char>(fields[i] >> (8 * b));
        data.insert(data.end(), pixel);
        return data;
    };
    struct Case { Bytes file; unsigned char rgba[4]; };
    // Pixels are stored low byte first. In 0xF08F each 4-bit value is multiplied by 17, so 15
    // gives 255 and 8 gives 136. In 0x8410 the channels are 16, 32 and 16: repeating the top bits
    // below gives 128 + 4 = 132 for red and blue and 128 + 2 = 130 for green. A plain shift would
    // give 128 and never reach 255.
    const Case cases[] = {
        {v3(0x0404040461626772ULL, {0x8F, 0xF0}), {255, 0, 136, 255}},
        {v3(0x0005060500626772ULL, {0x10, 0x84}), {132, 130, 132, 255}},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.initWithImageData(c.file.data(), c.file.size()));
        ASSERT_EQ(image.getDataLen(), 4u);
        EXPECT_EQ(Bytes(image.getData(), image.getData() + 4), Bytes(c.rgba, c.rgba + 4));
    }
}

struct RefusedCase {
    const char* file;
    const char* reason;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.file; }

class PvrRefused : public ::testing::TestWithParam<RefusedCase> {};

// Loads by path rather than from memory, because the log line has to name the file as well as the
// reason.
TEST_P(PvrRefused, LogsOneLineWithTheReason) {
    const RefusedCase& c = GetParam();
    const std::string path = fixture(std::string("pvr/refused/") + c.file);
    Image image;
    testsupport::LogCapture log;
    EXPECT_FALSE(image.initWithImageFile(path));
    // Exactly one line is allowed, so a failure must not be reported again at another level. As an
    // ASSERT it also guards the indexing below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    EXPECT_EQ(image.getDataLen(), 0u);
}

// Each reason is a substring of the logged line and tells the refusals apart, so a file turned
// down for a different cause fails its test.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PvrRefused,
    ::testing::Values(
        RefusedCase{"pvrtc4_v3.pvr", "GPU-compressed PVR texture (PVRTC)"},
        RefusedCase{"etc1_v3.pvr", "GPU-compressed PVR texture (ETC1)"},
        RefusedCase{"pvrtc4_v2.pvr", "GPU-compressed PVR texture (PVRTC)"},
        RefusedCase{"float_v3.pvr", "unsupported PVR channel type 12"},
        RefusedCase{"encrypted.pvr.ccz", "encrypted CCZ container (CCZp)"},
        RefusedCase{"bzip2.pvr.ccz", "unsupported CCZ compression type 1"},
        RefusedCase{"short_ccz.pvr.ccz", "truncated CCZ data"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
