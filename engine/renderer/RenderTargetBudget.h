#pragma once
// The memory that the pixels of all live off-screen render targets may hold together: a
// sheet listing many huge frames gets targets refused one by one instead of exhausting
// memory. One budget for the program, on the main thread.
#include <cstdint>

namespace cocos2d {

class RenderTargetBudget {
public:
    // Far above any real sheet: 1500 frames cut from a 4096 x 4096 texture need ~62 MB.
    static constexpr uint64_t kDefaultLimit = 2ull << 30;

    static uint64_t limit();
    // For tests and embedders; targets already live keep their share.
    static void setLimit(uint64_t bytes);
    static uint64_t inUse();

    // Takes `bytes` from the budget; false, taking nothing, when that would pass the limit.
    static bool reserve(uint64_t bytes);
    static void release(uint64_t bytes);
};

}  // namespace cocos2d
