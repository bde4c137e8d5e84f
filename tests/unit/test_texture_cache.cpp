// Texture2D and the texture cache: copies, sharing by full path, reloading files whose
// content changed, size limits, and the one log line for a file that cannot be used.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TestSupport.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Builds w * h RGBA pixels of one colour, four bytes each, so solid(3, 2, c) is 24 bytes. As all
// pixels are alike, a comparison shows wrong sizes and values, but not flipped rows.
Bytes solid(int w, int h, Color4B c) {
    Bytes out;
    for (int i = 0; i < w * h; ++i) out.insert(out.end(), {c.r, c.g, c.b, c.a});
    return out;
}

// Copies the pixels out, so the result stays valid after the texture is changed or released. It
// counts four bytes per pixel, and the size_t cast comes first so that the product is not worked
// out in int.
Bytes pixelsOf(const Texture2D* t) {
    return Bytes(t->getPixels(), t->getPixels() + size_t(t->getPixelsWide()) * t->getPixelsHigh() * 4);
}

TEST(Texture2D, CopiesTheDataItIsGiven) {
    Bytes data = solid(3, 2, {1, 2, 3, 4});
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(data.data(), data.size(), 3, 2));
    // Alters the source after the call: a texture that merely kept the pointer would now start
    // with 99 instead of 1.
    data[0] = 99;
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getContentSize(), Size(3, 2));
    EXPECT_EQ(pixelsOf(texture), solid(3, 2, {1, 2, 3, 4}));
    EXPECT_EQ(texture->getPath(), "");

    Image image;
    const Bytes green = solid(1, 1, {0, 255, 0, 255});
    ASSERT_TRUE(image.initWithRawData(green.data(), green.size(), 1, 1));
    ASSERT_TRUE(texture->initWithImage(&image));
    EXPECT_EQ(pixelsOf(texture), green);
    texture->release();
}

TEST(Texture2D, TakesTheDecodedPixelsWithoutACopy) {
    Image image;
    const Bytes blue = solid(2, 3, {0, 0, 255, 255});
    ASSERT_TRUE(image.initWithRawData(blue.data(), blue.size(), 2, 3));
    // Noted before the hand-over, because the image gives null afterwards; the same address in the
    // texture proves that the buffer moved.
    const unsigned char* decoded = image.getData();
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImageTakingPixels(&image));
    EXPECT_EQ(texture->getPixels(), decoded);
    EXPECT_EQ(pixelsOf(texture), blue);
    EXPECT_EQ(texture->getDataLen(), blue.size());
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);

    testsupport::LogCapture log;
    // The image is empty by now, so taking from it again must fail and leave the blue pixels where
    // they are.
    EXPECT_FALSE(texture->initWithImageTakingPixels(&image));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(pixelsOf(texture), blue);
    texture->release();
}

TEST(Texture2D, RefusesBadDataWithOneLineAndKeepsItsPixels) {
    const Bytes data = solid(2, 2, {5, 6, 7, 8});
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(data.data(), data.size(), 2, 2));
    struct Case {
        const unsigned char* data;
        size_t len;
        int w, h;
    };
    // In turn: one byte short (15 of 16), zero width, negative height, null data, and sides of 1
    // << 20. The last needs 2^42 bytes, which 32-bit arithmetic would wrap to 0, and a length of
    // 16 would then look long enough.
    const Case cases[] = {{data.data(), data.size() - 1, 2, 2}, {data.data(), data.size(), 0, 2},
                          {data.data(), data.size(), 2, -1}, {nullptr, 16, 2, 2},
                          {data.data(), data.size(), 1 << 20, 1 << 20}};
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(texture->initWithData(c.data, c.len, c.w, c.h));
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("Texture2D")) << c.w << "x" << c.h;
    }
    testsupport::LogCapture log;
    Image empty;
    EXPECT_FALSE(texture->initWithImage(&empty));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    EXPECT_EQ(log.lines.size(), 2u);
    // After seven refusals in a row the first pixels must still be there, so a failed init may not
    // free or overwrite them before it has checked its input.
    EXPECT_EQ(pixelsOf(texture), data);
    texture->release();
}

// Gives each test a scratch directory and the director's cache, which the fixture borrows and does
// not release. dir is initialised from scratch, so scratch has to stay declared above it.
class TextureCacheTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cache = Director::getInstance()->getTextureCache();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void writePng(const std::string& file, int w, int h, Color4B c) {
        Image image;
        const Bytes data = solid(w, h, c);
        // ASSERT_TRUE only leaves this helper, not the calling test, so a failed write shows up
        // again when the test loads the file.
        ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), w, h));
        ASSERT_TRUE(image.saveToFile(file, false));
    }

    testsupport::TempDir scratch;
    const fs::path dir = scratch.path();
    TextureCache* cache = nullptr;
};

TEST_F(TextureCacheTest, TheDirectorOwnsOneCache) {
    EXPECT_NE(cache, nullptr);
    EXPECT_EQ(Director::getInstance()->getTextureCache(), cache);
}

TEST_F(TextureCacheTest, SharesOneTexturePerFullPath) {
    const std::string file = path("sheet.png");
    // With alpha 128 the pixel check also fails if the colours get multiplied by alpha, which
    // would turn 10, 20, 30 into about 5, 10, 15.
    writePng(file, 3, 2, {10, 20, 30, 128});
    Texture2D* texture = cache->addImage(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u);  // held by the cache alone
    EXPECT_EQ(texture->getPath(), file);
    EXPECT_EQ(pixelsOf(texture), solid(3, 2, {10, 20, 30, 128}));
    EXPECT_EQ(cache->addImage(file), texture);

    // A name found along the search paths is the same file.
    FileUtils::getInstance()->setSearchPaths({dir.string()});
    EXPECT_EQ(cache->addImage("sheet.png"), texture);
    EXPECT_EQ(cache->getTextureForKey("sheet.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(file), texture);
    EXPECT_EQ(cache->getTextureForKey("other.png"), nullptr);
}

TEST_F(TextureCacheTest, DecodesAgainOnlyWhenTheFileContentChanged) {
    // An uncompressed PVR: changing one pixel byte keeps the file's size.
    std::ifstream in(std::string(SPRINDLE_FIXTURES) + "/images/pvr/rgba8888_v3.pvr", std::ios::binary);
    const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());
    Bytes repainted = original;
    // XOR with 0xFF flips each bit, so the byte differs whatever its old value was.
    repainted.back() ^= 0xFF;
    auto write = [](const std::string& file, const Bytes& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the cache reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    const std::string file = path("sheet.pvr");
    write(file, original);
    Texture2D* first = cache->addImage(file);
    ASSERT_NE(first, nullptr);
    first->retain();  // keeps its address from being reused by the next texture
    const Bytes firstPixels = pixelsOf(first);
    const auto stamp = fs::last_write_time(file);

    // Same bytes, newer time: still the texture decoded first.
    fs::last_write_time(file, stamp + std::chrono::seconds(5));
    EXPECT_EQ(cache->addImage(file), first);

    // Replaced by a file of the same size and time, as cp -p or an unpacked archive leave it.
    const std::string other = path("other.pvr");
    write(other, repainted);
    fs::copy_file(other, file, fs::copy_options::overwrite_existing);
    // The copy got a fresh time; this puts back the one the cache saw last. With size and time
    // both equal, only the content can reveal the change.
    fs::last_write_time(file, stamp + std::chrono::seconds(5));
    ASSERT_EQ(fs::file_size(file), original.size());
    Texture2D* second = cache->addImage(file);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    const Bytes secondPixels = pixelsOf(second);
    // Must hold before std::equal below, which reads as many bytes from the second buffer as its
    // first range has.
    ASSERT_EQ(secondPixels.size(), firstPixels.size());
    EXPECT_NE(secondPixels, firstPixels);
    // Leaves out the last four bytes, the one pixel whose byte was flipped; the rest must match
    // the first decode.
    EXPECT_TRUE(std::equal(firstPixels.begin(), firstPixels.end() - 4, secondPixels.begin()));
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache let the stale one go
    EXPECT_EQ(cache->getTextureForKey(file), second);
    EXPECT_EQ(cache->addImage(file), second);  // unchanged since
    first->release();
}

TEST_F(TextureCacheTest, AFileLargerThanTheLimitIsRefusedUnreadWithOneLine) {
    // Sparse: a PNG signature followed by gigabytes of zeros, none of them on disk.
    const std::string file = path("huge.png");
    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n";
    // 5 GiB is 5368709120 bytes, more than 32 bits hold, so the number in the log also shows that
    // the size was not cut short on the way.
    const uint64_t size = 5ull << 30;
    fs::resize_file(file, size);
    testsupport::LogCapture log;
    EXPECT_EQ(cache->addImage(file), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains(file)) << log.lines[0];
    EXPECT_TRUE(log.contains(std::to_string(size))) << log.lines[0];
    EXPECT_TRUE(log.contains(std::to_string(Image::kMaxFileSize))) << log.lines[0];
}

TEST_F(TextureCacheTest, UnusedTexturesCanBeDroppedAndTheBytesHeldAreKnown) {
    writePng(path("a.png"), 4, 2, {1, 2, 3, 255});
    writePng(path("b.png"), 3, 3, {4, 5, 6, 255});
    Texture2D* a = cache->addImage(path("a.png"));
    Texture2D* b = cache->addImage(path("b.png"));
    ASSERT_TRUE(a && b);
    // 32 bytes for a.png and 36 for b.png, 68 together.
    EXPECT_EQ(cache->getTotalBytes(), size_t(4 * 2 * 4 + 3 * 3 * 4));
    // The extra reference marks b as in use; a is held by the cache alone and goes, leaving 36
    // bytes.
    b->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey(path("a.png")), nullptr);
    EXPECT_EQ(cache->getTextureForKey(path("b.png")), b);
    EXPECT_EQ(cache->getTotalBytes(), size_t(3 * 3 * 4));
    b->release();
}

TEST_F(TextureCacheTest, MissingOrUndecodableFileGivesNullAndOneLine) {
    {
        testsupport::LogCapture log;
        EXPECT_EQ(cache->addImage(path("missing.png")), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("missing.png"));
    }
    const std::string junk = path("junk.png");
    std::ofstream(junk) << "this is not an image";
    {
        testsupport::LogCapture log;
        EXPECT_EQ(cache->addImage(junk), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("junk.png"));
    }
    // A cached file that turns bad is dropped from the cache, not served stale.
    const std::string file = path("sheet.png");
    writePng(file, 2, 2, {1, 1, 1, 255});
    ASSERT_NE(cache->addImage(file), nullptr);
    std::ofstream(file, std::ios::trunc) << "truncated";
    testsupport::LogCapture log;
    EXPECT_EQ(cache->addImage(file), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(cache->getTextureForKey(file), nullptr);
}

TEST_F(TextureCacheTest, RemovingReleasesTheTextures) {
    writePng(path("a.png"), 1, 1, {1, 2, 3, 255});
    writePng(path("b.png"), 1, 1, {4, 5, 6, 255});
    Texture2D* a = cache->addImage(path("a.png"));
    Texture2D* b = cache->addImage(path("b.png"));
    ASSERT_TRUE(a && b);
    // These references keep both objects alive once the cache lets go, so a count of 1 can still
    // be read and means only the test's own is left.
    a->retain();
    b->retain();
    cache->removeTextureForKey(path("a.png"));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(path("a.png")), nullptr);
    EXPECT_EQ(cache->getTextureForKey(path("b.png")), b);
    cache->removeTextureForKey(path("a.png"));  // already gone: harmless
    cache->removeAllTextures();
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(path("b.png")), nullptr);
    a->release();
    b->release();
}

}  // namespace
