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

    static int runCapped(const std::function<bool()>& attempt, const std::string& expected) {
        testsupport::LogCapture log;
        const rlim_t cap = static_cast<rlim_t>(mappedBytes() + (128ll << 20));
        const struct rlimit limit = {cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 2;
        const bool succeeded = attempt();
        std::fprintf(stderr, "%s\n", log.lines.empty() ? "(no line)" : log.lines.back().c_str());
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

TEST_F(OutOfMemory, ARenderTargetLargerThanMemoryIsNotMade) {
    expectFailsAndGoesOn([] { return RenderTexture::create(8192, 8192) != nullptr; },
                         "RenderTexture: cannot create a 8192x8192 target: out of memory");
}

}  // namespace
