// Texture2D and the texture cache: copies, sharing by full path, reloading changed files,
// and the one log line for a file that cannot be used.
#include <chrono>
#include <filesystem>
#include <fstream>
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

Bytes solid(int w, int h, Color4B c) {
    Bytes out;
    for (int i = 0; i < w * h; ++i) out.insert(out.end(), {c.r, c.g, c.b, c.a});
    return out;
}

Bytes pixelsOf(const Texture2D* t) {
    return Bytes(t->getPixels(), t->getPixels() + size_t(t->getPixelsWide()) * t->getPixelsHigh() * 4);
}

TEST(Texture2D, CopiesTheDataItIsGiven) {
    Bytes data = solid(3, 2, {1, 2, 3, 4});
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(data.data(), data.size(), 3, 2));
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

TEST(Texture2D, RefusesBadDataWithOneLineAndKeepsItsPixels) {
    const Bytes data = solid(2, 2, {5, 6, 7, 8});
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(data.data(), data.size(), 2, 2));
    struct Case {
        const unsigned char* data;
        size_t len;
        int w, h;
    };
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
    EXPECT_EQ(pixelsOf(texture), data);
    texture->release();
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("sprindle_texture_cache_" + test);
        fs::remove_all(dir);
        fs::create_directories(dir);
        cache = Director::getInstance()->getTextureCache();
        cache->removeAllTextures();
        savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        cache->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void writePng(const std::string& file, int w, int h, Color4B c) {
        Image image;
        const Bytes data = solid(w, h, c);
        ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), w, h));
        ASSERT_TRUE(image.saveToFile(file, false));
    }

    fs::path dir;
    TextureCache* cache = nullptr;
    std::vector<std::string> savedSearchPaths;
};

TEST_F(TextureCacheTest, TheDirectorOwnsOneCache) {
    EXPECT_NE(cache, nullptr);
    EXPECT_EQ(Director::getInstance()->getTextureCache(), cache);
}

TEST_F(TextureCacheTest, SharesOneTexturePerFullPath) {
    const std::string file = path("sheet.png");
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

TEST_F(TextureCacheTest, RereadsAFileWhoseTimeOrSizeChanged) {
    const std::string file = path("sheet.png");
    writePng(file, 2, 2, {255, 0, 0, 255});
    Texture2D* first = cache->addImage(file);
    ASSERT_NE(first, nullptr);
    first->retain();  // keeps its address from being reused by the next texture
    const auto stamp = fs::last_write_time(file);

    // Same bytes, newer time.
    fs::last_write_time(file, stamp + std::chrono::seconds(5));
    Texture2D* second = cache->addImage(file);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache let the stale one go
    EXPECT_EQ(cache->getTextureForKey(file), second);
    second->retain();

    // Repacked into a bigger file, with the time put back as it was.
    const auto oldSize = fs::file_size(file);
    writePng(file, 40, 30, {0, 0, 255, 255});
    ASSERT_NE(fs::file_size(file), oldSize);
    fs::last_write_time(file, stamp + std::chrono::seconds(5));
    Texture2D* third = cache->addImage(file);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(pixelsOf(third), solid(40, 30, {0, 0, 255, 255}));
    EXPECT_EQ(cache->addImage(file), third);  // unchanged since

    first->release();
    second->release();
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
