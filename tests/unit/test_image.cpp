// Image: loading through FileUtils, format detection, raw data, bad input, saving.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <filesystem>

#include "ImageSupport.h"
#include "TestSupport.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"

using cocos2d::Image;
using namespace imagetest;
namespace fs = std::filesystem;

namespace {

Bytes sampleJpeg() {
    // Big enough that half of the file is scan data, not header tables.
    const Bytes rgba = testPicture(160, 120);
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The row length is 160 * 4 bytes and TJPF_RGBX skips the fourth byte of each pixel. As jpeg
    // starts out null, the library allocates the buffer, which has to be copied before tjFree
    // releases it.
    tjCompress2(tj, rgba.data(), 160, 160 * 4, 120, TJPF_RGBX, &jpeg, &size, TJSAMP_420, 90, 0);
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

Bytes sampleWebp() {
    const Bytes rgba = testPicture(32, 24);
    uint8_t* out = nullptr;
    // The encoder allocates out and returns its length; the bytes are copied before WebPFree.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), 32, 24, 32 * 4, &out);
    Bytes webp(out, out + size);
    WebPFree(out);
    return webp;
}

// Returns a copy, so the pixels can still be compared after another load into the same image.
Bytes pixelsOf(const Image& image) {
    return Bytes(image.getData(), image.getData() + image.getDataLen());
}

// Fails with exactly one log line that names the input and gives the reason.
void expectRefused(const Bytes& data, const std::string& name, const std::string& reason) {
    Image image;
    testsupport::LogCapture log;
    EXPECT_FALSE(image.initWithImageData(data.data(), data.size(), name));
    ASSERT_EQ(log.lines.size(), 1u) << name;
    EXPECT_NE(log.lines[0].find("'" + name + "'"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(reason), std::string::npos) << log.lines[0];
    // The image was new, so zero sizes show that the refused input left nothing behind, not even a
    // width taken from its header.
    EXPECT_EQ(image.getDataLen(), 0u);
    EXPECT_EQ(image.getWidth(), 0);
}

// Each sample is loaded under the same wrong name, and the type kept by the image must agree with
// the static detectFormat. The compressed .pvr.ccz reports PVR: the format of the content counts,
// not that of its wrapper.
TEST(ImageLoad, DetectsFormatByContentNotName) {
    struct Case { Bytes data; Image::Format format; };
    const Case cases[] = {
        {readFile(fixture("png/rgba8.png")), Image::Format::PNG},
        {sampleJpeg(), Image::Format::JPG},
        {sampleWebp(), Image::Format::WEBP},
        {readFile(fixture("pvr/rgba8888_v2.pvr")), Image::Format::PVR},
        {readFile(fixture("pvr/rgba8888_v3.pvr")), Image::Format::PVR},
        {readFile(fixture("pvr/rgba8888_v2.pvr.ccz")), Image::Format::PVR},
    };
    for (const Case& c : cases) {
        Image image;
        // A misleading name changes nothing.
        ASSERT_TRUE(image.initWithImageData(c.data.data(), c.data.size(), "picture.bmp"));
        EXPECT_EQ(image.getFileType(), c.format);
        EXPECT_EQ(Image::detectFormat(c.data.data(), c.data.size()), c.format);
    }
}

TEST(ImageLoad, FindsFilesAlongTheSearchPaths) {
    // Must be created before the paths are set, so that it can bring back the earlier ones.
    testsupport::SearchPathGuard restore;
    // The first entry does not exist, so finding the file proves that the lookup goes on to the
    // next one.
    cocos2d::FileUtils::getInstance()->setSearchPaths(
        {"/nonexistent-sprindle", std::string(SPRINDLE_FIXTURES) + "/images"});
    Image image;
    const bool found = image.initWithImageFile("png/rgba8.png");
    // Started after the first load, so the single line counted below comes from the missing file.
    testsupport::LogCapture log;
    Image missing;
    const bool missingLoaded = missing.initWithImageFile("png/nothing-here.png");

    EXPECT_TRUE(found);
    EXPECT_EQ(image.getWidth(), 7);
    EXPECT_FALSE(missingLoaded);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("'png/nothing-here.png': no such file"), std::string::npos)
        << log.lines[0];
}

TEST(ImageLoad, InvalidFile) {
    TempDir dir;
    testsupport::LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageFile(dir / "absent.png"));
    // Opening the stream is enough to create a file of zero bytes, which must be reported
    // differently from one that is absent.
    std::ofstream(dir / "empty.png").flush();
    EXPECT_FALSE(image.initWithImageFile(dir / "empty.png"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("absent.png': no such file"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("empty.png': no data"), std::string::npos) << log.lines[1];
}

TEST(ImageLoad, AFileLargerThanTheLimitIsRefusedUnread) {
    // A PNG signature followed by gigabytes of zeros, sparse on disk.
    TempDir dir;
    const std::string file = dir / "huge.png";
    // The temporary stream closes at the end of this statement, before the file is resized. The
    // signature makes the file look like a PNG, so the size is the only ground for refusing it
    // named in the expected line.
    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    std::filesystem::resize_file(file, Image::kMaxFileSize + 1);
    testsupport::LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageFile(file));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], testsupport::cannotLine("Image", "read", file,
                                                    "its " + std::to_string(Image::kMaxFileSize + 1) +
                                                        " bytes are more than the limit of " +
                                                        std::to_string(Image::kMaxFileSize) + " bytes"));
}

TEST(ImageLoad, SuccessfulThenUnsuccessfulLoadKeepsTheImage) {
    const Bytes good = readFile(fixture("png/rgba8.png"));
    Image image;
    ASSERT_TRUE(image.initWithImageData(good.data(), good.size()));
    // A copy is needed, since the second load works on the same object and could replace its
    // buffer.
    const Bytes before = pixelsOf(image);
    // A complete PNG signature, so the data is taken for a PNG, then three bytes, too few even for
    // the four-byte length of a chunk. The failure therefore comes after format detection, when a
    // decoder could already have altered the image.
    const Bytes junk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0};
    testsupport::LogCapture log;
    EXPECT_FALSE(image.initWithImageData(junk.data(), junk.size(), "junk.png"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(image.getWidth(), 7);
    EXPECT_EQ(image.getFileType(), Image::Format::PNG);
    EXPECT_EQ(pixelsOf(image), before);
}

// Takes the data by value and leaves the caller's sample whole. The min keeps resize from padding
// with zeros when size is larger than the data.
Bytes truncated(Bytes data, size_t size) {
    data.resize(std::min(size, data.size()));
    return data;
}

// XOR with a nonzero value changes the byte whatever it held, and at() throws if the offset is
// past the end.
Bytes flipped(Bytes data, size_t offset) {
    data.at(offset) ^= 0x55;
    return data;
}

// A real version 3 texture with three header fields overwritten, while its pixel data stays as it
// was. The values aim at 32-bit arithmetic: 0x10000 x 0x10000 pixels is 2^32, which would wrap to
// 0, and 0xFFFFFFFF bytes of metadata added to the 52-byte header would wrap to 51.
Bytes pvrV3Header(uint32_t width, uint32_t height, uint32_t metadataSize) {
    Bytes data = readFile(fixture("pvr/rgba8888_v3.pvr"));
    // Writes the lowest byte first, so 0x10000 becomes 00 00 01 00.
    auto put = [&](size_t at, uint32_t v) {
        for (int b = 0; b < 4; ++b) data[at + b] = static_cast<unsigned char>(v >> (8 * b));
    };
    put(24, height);
    put(28, width);
    put(48, metadataSize);
    return data;
}

// The JPEG with its frame header claiming width x height.
Bytes jpegClaiming(Bytes jpeg, int width, int height) {
    // FF C0 marks a baseline frame header. Two length bytes and one precision byte follow it, then
    // height and width, high byte first: 16000 is 0x3E80, stored as 3E 80. The bound i + 8 keeps
    // the last write inside the data.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    return jpeg;
}

// Packs the content properly but lets the caller state its unpacked size separately, so header and
// content can disagree. The same texture is declared 10 bytes too long, 10 too short, 100000000
// and 0xFFFFFFF0 bytes long, and each has its own expected reason.
Bytes cczDeclaring(uint32_t size, const Bytes& content) {
    Bytes data = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    putBE32(data, size);
    // compressBound gives the worst case; compress then sets packedSize to the real length, and
    // only that much is appended.
    uLongf packedSize = compressBound(static_cast<uLong>(content.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, content.data(), static_cast<uLong>(content.size()));
    data.insert(data.end(), packed.begin(), packed.begin() + packedSize);
    return data;
}

// Every sample starts from valid data and is damaged in one respect, or is no image at all, so the
// reason in the log shows which check refused it.
TEST(ImageLoad, JunkDataIsRefusedWithOneLogLine) {
    const Bytes png = readFile(fixture("png/rgba8.png"));
    const Bytes pvr2 = readFile(fixture("pvr/rgba8888_v2.pvr"));
    const Bytes pvr3 = readFile(fixture("pvr/rgba8888_v3.pvr"));
    const Bytes ccz = readFile(fixture("pvr/rgba8888_v2.pvr.ccz"));
    const Bytes jpeg = sampleJpeg();
    const Bytes webp = sampleWebp();
    struct Case { const char* name; Bytes data; const char* reason; };
    // The reason is matched as a part of the line, so a short one such as "WebP data" leaves the
    // exact wording open. In the PNG, the signature (8), the chunk's length and type (8) and the
    // IHDR data (13) make 29 bytes, so offset 30 falls in the checksum of that chunk, and 45 lies
    // beyond its end at 33. For cut.pvr.ccz the declared size matches the shortened content:
    // unpacking works and the texture inside is what fails.
    const Case cases[] = {
        {"empty", {}, "no data"},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "unknown image format"},
        {"half.png", truncated(png, png.size() / 2), "truncated PNG data"},
        {"signature.png", truncated(png, 8), "truncated PNG data"},
        {"ihdr-crc.png", flipped(png, 30), "corrupt PNG data"},
        {"idat.png", flipped(png, 45), "corrupt PNG data"},
        {"short.pvr", truncated(pvr2, pvr2.size() - 1), "truncated PVR data"},
        {"header.pvr", truncated(pvr3, 30), "truncated PVR header"},
        {"metadata.pvr", pvrV3Header(3, 2, 0xFFFFFFFF), "truncated PVR data"},
        {"huge.pvr", pvrV3Header(0x10000, 0x10000, 0), "too large"},
        {"wide.pvr", pvrV3Header(0xFFFFFFFF, 1, 0), "too large"},
        {"zero.pvr", pvrV3Header(0, 2, 0), "zero width or height"},
        {"short.pvr.ccz", truncated(ccz, ccz.size() - 5), "truncated CCZ data"},
        {"header.pvr.ccz", truncated(ccz, 10), "truncated CCZ header"},
        {"longer.pvr.ccz", cczDeclaring(uint32_t(pvr2.size() + 10), pvr2), "shorter than its header"},
        {"shorter.pvr.ccz", cczDeclaring(uint32_t(pvr2.size() - 10), pvr2), "longer than its header"},
        {"bomb.pvr.ccz", cczDeclaring(100000000u, pvr2), "truncated CCZ data"},
        {"huge.pvr.ccz", cczDeclaring(0xFFFFFFF0u, pvr2), "out of range"},
        {"png.pvr.ccz", cczDeclaring(uint32_t(png.size()), png), "in CCZ content: not a PVR texture"},
        {"cut.pvr.ccz", cczDeclaring(uint32_t(pvr2.size() - 4), truncated(pvr2, pvr2.size() - 4)),
         "in CCZ content: truncated PVR data"},
        {"half.jpg", truncated(jpeg, jpeg.size() / 2), "JPEG data"},
        {"claims.jpg", jpegClaiming(jpeg, 16000, 16000), "truncated or corrupt JPEG data"},
        {"header.jpg", truncated(jpeg, 3), "corrupt JPEG header"},
        {"scan.jpg", truncated(jpeg, jpeg.size() - 200), "truncated or corrupt JPEG data"},
        {"half.webp", truncated(webp, webp.size() / 2), "WebP data"},
        {"riff.webp", truncated(webp, 12), "WebP data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.data, c.name, c.reason);
    }
}

TEST(ImageLoad, FuzzerFindingsStayFixed) {
    const fs::path bad = fixture("bad");
    // Fatal, as iterating over a missing folder would throw. Each file in the folder is tried, so
    // a new sample is covered once it is placed there.
    ASSERT_TRUE(fs::is_directory(bad));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(bad)) {
        const Bytes data = readFile(entry.path().string());
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Image image;
        testsupport::LogCapture log;
        EXPECT_FALSE(image.initWithImageData(data.data(), data.size(), name));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(name), std::string::npos);
        ++files;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(files, 0);
}

TEST(ImageRaw, CopiesAndChecksTheSize) {
    const Bytes rgba = testPicture(5, 4);
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), 5, 4));
    // The image must own a copy, not keep the caller's pointer.
    EXPECT_NE(image.getData(), rgba.data());
    EXPECT_EQ(pixelsOf(image), rgba);
    EXPECT_TRUE(image.hasAlpha());

    struct Case { size_t len; int w, h; };
    // 5 x 4 pixels need 80 bytes, so 79 is refused. -5 x -4 also gives 20 pixels and the right
    // length, so the signs need a check of their own. 70000 x 70000 is 4900000000, more than 32
    // bits hold.
    for (const Case& c : {Case{rgba.size() - 1, 5, 4}, Case{rgba.size(), 0, 4},
                          Case{rgba.size(), -5, -4}, Case{rgba.size(), 70000, 70000}}) {
        testsupport::LogCapture log;
        Image other;
        EXPECT_FALSE(other.initWithRawData(rgba.data(), c.len, c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(other.getDataLen(), 0u);
    }
}

// Starts each test with a loaded 21 x 13 picture and an empty folder. The image holds its own
// copy, and source stays as the reference that saved and reloaded pixels are compared with.
class ImageSave : public ::testing::Test {
protected:
    void SetUp() override {
        source = testPicture(21, 13);
        ASSERT_TRUE(image.initWithRawData(source.data(), source.size(), 21, 13));
    }
    Bytes source;
    Image image;
    TempDir dir;
};

TEST_F(ImageSave, EncoderFollowsTheExtensionInAnyCase) {
    struct Case { const char* file; bool saved; Image::Format format; };
    // Only the last extension of the last path component counts: "g.png.txt" is refused for its
    // .txt, and "dot.png/h" has its .png in the folder name.
    const Case cases[] = {
        {"a.png", true, Image::Format::PNG},   {"b.PNG", true, Image::Format::PNG},
        {"c.jpg", true, Image::Format::JPG},   {"d.JpEg", true, Image::Format::JPG},
        {"e.jpeg", true, Image::Format::JPG},  {"f.bmp", false, Image::Format::UNKNOWN},
        {"noext", false, Image::Format::UNKNOWN}, {"g.png.txt", false, Image::Format::UNKNOWN},
        {"dot.png/h", false, Image::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir / c.file;
        testsupport::LogCapture log;
        EXPECT_EQ(image.saveToFile(path, false), c.saved);
        if (!c.saved) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(path), std::string::npos);
            EXPECT_NE(log.lines[0].find("unsupported extension"), std::string::npos);
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        EXPECT_TRUE(log.lines.empty());
        const Bytes written = readFile(path);
        // Checks the written bytes, as a wrong encoder would not show in the file name.
        EXPECT_EQ(Image::detectFormat(written.data(), written.size()), c.format);
    }
}

TEST_F(ImageSave, PngKeepsAlphaUnlessToldToDropIt) {
    for (bool toRGB : {false, true}) {
        SCOPED_TRACE(toRGB ? "isToRGB" : "keep alpha");
        const std::string path = dir / (toRGB ? "rgb.png" : "rgba.png");
        ASSERT_TRUE(image.saveToFile(path, toRGB));
        Image loaded;
        ASSERT_TRUE(loaded.initWithImageFile(path));
        EXPECT_EQ(loaded.hasAlpha(), !toRGB);
        // PNG is lossless, so the pixels must match exactly. Dropping alpha sets every fourth byte
        // to 255 and leaves the colours unscaled; the loaded data has four bytes per pixel in both
        // cases.
        Bytes expected = source;
        if (toRGB)
            for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
        EXPECT_EQ(pixelsOf(loaded), expected);
    }
}

TEST_F(ImageSave, JpegHasNoAlphaAndIsDeterministic) {
    ASSERT_TRUE(image.saveToFile(dir / "one.jpg", false));
    ASSERT_TRUE(image.saveToFile(dir / "two.jpg", true));
    // The flag differs between the two saves but may not change a byte, since JPEG stores no alpha
    // either way. Pixels are not compared with source because the format is lossy.
    EXPECT_EQ(readFile(dir / "one.jpg"), readFile(dir / "two.jpg"));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(dir / "one.jpg"));
    EXPECT_FALSE(loaded.hasAlpha());
    EXPECT_EQ(loaded.getWidth(), 21);
    EXPECT_EQ(loaded.getHeight(), 13);
}

TEST_F(ImageSave, CreatesMissingFoldersAndOverwrites) {
    const std::string path = dir / "out/deep/er/frame.png";
    ASSERT_TRUE(image.saveToFile(path, false));
    EXPECT_TRUE(fs::is_regular_file(path));
    const Bytes rgba = testPicture(3, 3);
    Image small;
    ASSERT_TRUE(small.initWithRawData(rgba.data(), rgba.size(), 3, 3));
    // Saves a 3 x 3 picture over the 21 x 13 one; the width read back shows which of them the file
    // holds.
    ASSERT_TRUE(small.saveToFile(path, false));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path));
    EXPECT_EQ(loaded.getWidth(), 3);
}

TEST_F(ImageSave, FailuresLeaveNoFileAndNameThePath) {
    // A regular file where the first path needs a folder, and below it a folder where the second
    // path needs a file.
    std::ofstream(dir / "blocker").put('x');
    fs::create_directory(dir / "taken.png");
    struct Case { std::string path; const char* reason; };
    const Case cases[] = {
        {dir / "blocker/frame.png", "cannot create folder"},
        {dir / "taken.png", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testsupport::LogCapture log;
        EXPECT_FALSE(image.saveToFile(c.path, false));
        ASSERT_FALSE(log.lines.empty());
        // Only the last line is examined, and more than one is accepted here. It must name the
        // full path that was asked for, not just the part that got in the way.
        EXPECT_NE(log.lines.back().find("'" + c.path + "'"), std::string::npos) << log.lines.back();
        EXPECT_NE(log.lines.back().find(c.reason), std::string::npos) << log.lines.back();
    }
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));

    // Never loaded, so there are no pixels to encode. The extension is a supported one, and the
    // save must still stop before it creates a file.
    Image empty;
    testsupport::LogCapture log;
    EXPECT_FALSE(empty.saveToFile(dir / "empty.png"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("image is empty"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
}

}  // namespace
