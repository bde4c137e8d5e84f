#pragma once
// Deflate compresses at most about 1032:1. Data said to inflate to more than that many bytes
// per compressed byte cannot be complete: it is refused before anything is allocated for it.
#include <cstdint>

namespace cocos2d {
namespace codecs {

constexpr uint64_t kMaxDeflateRatio = 1032;

// True when `inflated` bytes cannot come out of `compressed` bytes of deflate data.
constexpr bool exceedsDeflateRatio(uint64_t inflated, uint64_t compressed) {
    return inflated > compressed * kMaxDeflateRatio;
}

}  // namespace codecs
}  // namespace cocos2d
