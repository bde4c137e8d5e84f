#include "renderer/ReusedPixels.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace cocos2d {
namespace ReusedPixels {
namespace {

struct Kept {
    std::mutex mutex;
    unsigned char* block = nullptr;
    size_t capacity = 0;
};

// Never destroyed: a block may be given back while the program exits.
Kept& kept() {
    static Kept& instance = *new Kept;
    return instance;
}

// Keeps the larger of the kept block and this one.
void giveBack(unsigned char* block, size_t capacity) {
    if (capacity <= kLargestKept) {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        if (capacity > k.capacity) {
            std::swap(block, k.block);
            std::swap(capacity, k.capacity);
        }
    }
    std::free(block);
}

}  // namespace

std::shared_ptr<unsigned char> zeros(size_t size) {
    if (size == 0) return nullptr;
    unsigned char* p = nullptr;
    size_t capacity = 0;
    if (size <= kLargestKept) {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        if (k.capacity >= size) {
            p = std::exchange(k.block, nullptr);
            capacity = std::exchange(k.capacity, 0);
        }
    }
    if (p) {
        std::memset(p, 0, size);
    } else {
        // Large blocks come from the system already cleared.
        p = static_cast<unsigned char*>(std::calloc(size, 1));
        if (!p) throw std::bad_alloc();
        capacity = size;
    }
    try {
        return std::shared_ptr<unsigned char>(p, [capacity](unsigned char* block) { giveBack(block, capacity); });
    } catch (...) {
        std::free(p);
        throw;
    }
}

}  // namespace ReusedPixels
}  // namespace cocos2d
