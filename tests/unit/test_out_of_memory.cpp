// Running out of memory on the way of a conversion fails that file or that target with a
// line, and the program goes on. Each case runs in a child process whose address space is
// capped just above what it already uses.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "2d/RenderTexture.h"
#include "TestSupport.h"
#include "base/RefPtr.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPRINDLE_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SPRINDLE_UNDER_ASAN 1
#endif

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

// The address space this process maps now, from /proc/self/statm (in pages).
long long mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// A file of `size` bytes that starts with `head`, sparse on disk.
std::string sparseFile(const std::string& name, const std::string& head, uint64_t size) {
    const std::string path = ::testing::TempDir() + "sprindle_oom_" + name;
    std::ofstream(path, std::ios::binary) << head;
    fs::resize_file(path, size);
    return path;
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef SPRINDLE_UNDER_ASAN
        GTEST_SKIP() << "the sanitizer's allocator reserves address space of its own";
#endif
    }
    void TearDown() override {
        for (const std::string& path : files) fs::remove(path);
    }

    // In a child capped at 128 MiB above its current mapping: `attempt` must fail with a
    // line containing `expected`, and the child must then go on to exit normally.
    void expectFailsAndGoesOn(const std::function<bool()>& attempt, const std::string& expected) {
        EXPECT_EXIT(std::_Exit(runCapped(attempt, expected)), ::testing::ExitedWithCode(0), "");
    }

    // The same cap: `attempt` must succeed.
    void expectSucceeds(const std::function<bool()>& attempt) {
        EXPECT_EXIT(std::_Exit(runCapped(attempt, "")), ::testing::ExitedWithCode(0), "");
    }

    // 0 when `attempt` fails with a line containing `expected`, or succeeds when nothing is
    // expected.
    static int runCapped(const std::function<bool()>& attempt, const std::string& expected) {
        testsupport::LogCapture log;
        const rlim_t cap = static_cast<rlim_t>(mappedBytes() + (128ll << 20));
        const struct rlimit limit = {cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 2;
        const bool succeeded = attempt();
        std::fprintf(stderr, "%s\n", log.lines.empty() ? "(no line)" : log.lines.back().c_str());
        if (expected.empty()) return succeeded ? 0 : 1;
        return !succeeded && log.contains(expected) ? 0 : 1;
    }

    std::vector<std::string> files;
};

TEST_F(OutOfMemory, ATextureFileLargerThanMemoryFailsThatTexture) {
    // Within the size limit for images, far beyond the capped memory.
    files.push_back(sparseFile("texture.png", "\x89PNG\r\n\x1a\n", 900ull << 20));
    const std::string path = files.back();
    expectFailsAndGoesOn([&] { return Director::getInstance()->getTextureCache()->addImage(path) != nullptr; },
                         testsupport::cannotLine("TextureCache", "load", path, "Cannot allocate memory"));
}

TEST_F(OutOfMemory, ASheetLargerThanMemoryFailsThatSheet) {
    files.push_back(sparseFile("sheet.plist", "<?xml", 200ull << 20));
    const std::string path = files.back();
    expectFailsAndGoesOn([&] { return !FileUtils::getInstance()->getValueMapFromFile(path).empty(); },
                         testsupport::cannotLine("FileUtils", "read", path, "Cannot allocate memory"));
}

// A target holds no pixels until it is read: the read-back is what fails.
TEST_F(OutOfMemory, ATargetLargerThanMemoryFailsItsReadBack) {
    expectFailsAndGoesOn(
        [] {
            RenderTexture* target = RenderTexture::create(8192, 8192);
            Image* image = target ? target->newImage(true) : nullptr;
            if (image) image->release();
            return target == nullptr || image != nullptr;
        },
        "RenderTexture: cannot make an image of 8192x8192: out of memory");
}

// A sheet's targets are all made and drawn before any is read: together they may need far
// more than memory, one at a time they do not.
TEST_F(OutOfMemory, TargetsWaitingToBeReadHoldNoPixels) {
    expectSucceeds([] {
        const unsigned char red[4] = {255, 0, 0, 255};
        RefPtr<Texture2D> texture(new Texture2D());
        texture->release();  // the pointer's reference is the only one
        if (!texture->initWithData(red, sizeof red, 1, 1)) return false;
        const std::vector<V2F_C4B_T2F> vertices = {{Vec2(0, 0), Color4B::WHITE, Vec2(0, 1)},
                                                   {Vec2(1024, 0), Color4B::WHITE, Vec2(1, 1)},
                                                   {Vec2(0, 1024), Color4B::WHITE, Vec2(0, 0)},
                                                   {Vec2(1024, 1024), Color4B::WHITE, Vec2(1, 0)}};
        const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
        std::vector<RefPtr<RenderTexture>> targets;
        for (int i = 0; i < 64; ++i) {  // 256 MiB as pixels, twice the cap
            RefPtr<RenderTexture> target(RenderTexture::create(1024, 1024));
            if (!target) return false;
            target->getRenderTarget().drawTriangles(texture.get(), vertices, indices, AffineTransform::IDENTITY);
            targets.push_back(target);
        }
        for (const RefPtr<RenderTexture>& target : targets) {
            Image* image = target->newImage(true);
            if (!image || image->getData()[0] != 255) return false;
            image->release();
        }
        return true;
    });
}

}  // namespace
