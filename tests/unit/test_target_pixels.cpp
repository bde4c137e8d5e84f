#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "renderer/TargetPixels.h"

using cocos2d::TargetPixels::allocateZeros;

namespace {

bool allAre(const unsigned char* p, size_t size, unsigned char value) {
    return std::all_of(p, p + size, [value](unsigned char b) { return b == value; });
}

}  // namespace

// Blocks carved from one mapping, across more than one mapping, and the large ones on their
// own: each starts zero, none overlaps another, and memory handed out again after all went
// is zero again.
TEST(TargetPixels, BlocksStartZeroAndDoNotOverlap) {
    const std::vector<size_t> sizes = {1, 63, 64, 4000, 1u << 20, 3u << 20, 5u << 20, 9u << 20};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::pair<std::shared_ptr<unsigned char>, size_t>> blocks;
        for (int round = 0; round < 12; ++round)
            for (size_t size : sizes) {
                blocks.emplace_back(allocateZeros(size), size);
                ASSERT_TRUE(blocks.back().first);
                ASSERT_TRUE(allAre(blocks.back().first.get(), size, 0));
                std::fill_n(blocks.back().first.get(), size, static_cast<unsigned char>(blocks.size()));
            }
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_TRUE(allAre(blocks[i].first.get(), blocks[i].second, static_cast<unsigned char>(i + 1))) << i;
    }
    EXPECT_EQ(allocateZeros(0), nullptr);
}
