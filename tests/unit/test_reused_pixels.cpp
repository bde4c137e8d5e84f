// Replay memory: a block given back is handed out again, cleared, when it is large enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "renderer/ReusedPixels.h"

using namespace cocos2d;

namespace {

bool allZero(const unsigned char* p, size_t size) {
    return std::all_of(p, p + size, [](unsigned char b) { return b == 0; });
}

TEST(ReusedPixels, ABlockGivenBackDirtyComesBackCleared) {
    const unsigned char* first = nullptr;
    {
        auto block = ReusedPixels::zeros(4096);
        ASSERT_TRUE(block && allZero(block.get(), 4096));
        std::memset(block.get(), 0xAB, 4096);
        first = block.get();
    }
    auto again = ReusedPixels::zeros(1000);  // smaller: the kept block serves
    EXPECT_EQ(again.get(), first);
    EXPECT_TRUE(allZero(again.get(), 1000));
    auto second = ReusedPixels::zeros(1000);  // the kept one is taken: a block of its own
    EXPECT_NE(second.get(), again.get());
    EXPECT_TRUE(allZero(second.get(), 1000));
}

// Past the kept size the memory comes from the system, cleared too.
TEST(ReusedPixels, EmptyIsNullAndLargeBlocksStartCleared) {
    ASSERT_EQ(ReusedPixels::zeros(0), nullptr);
    const size_t large = ReusedPixels::kLargestKept + 1;
    auto big = ReusedPixels::zeros(large);
    ASSERT_TRUE(big && allZero(big.get(), large));
    std::memset(big.get(), 1, large);
    big.reset();
    auto next = ReusedPixels::zeros(large);
    EXPECT_TRUE(allZero(next.get(), large));
}

}  // namespace
