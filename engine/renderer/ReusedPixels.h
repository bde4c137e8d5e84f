#pragma once
// Zeroed pixel memory for replayed render targets. Replays run one after another and each
// block goes when its reader is done, so the largest block given back is kept for the next:
// reused memory is already mapped and likely in cache, where a fresh block costs the heap a
// search and, after many small frees, a consolidation.
#include <cstddef>
#include <memory>

namespace cocos2d {
namespace ReusedPixels {

// Blocks above this size are never kept.
constexpr size_t kLargestKept = 4u << 20;

// `size` zero bytes (null for 0); throws std::bad_alloc when memory runs out.
std::shared_ptr<unsigned char> zeros(size_t size);

}  // namespace ReusedPixels
}  // namespace cocos2d
