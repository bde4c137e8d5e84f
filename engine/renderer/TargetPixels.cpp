#include "renderer/TargetPixels.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace cocos2d {
namespace TargetPixels {
namespace {

constexpr size_t kMappingBytes = 32u << 20;
// Larger targets get their own block: carving them would leave much of a mapping unused.
constexpr size_t kLargestCarved = kMappingBytes / 8;
constexpr size_t kAlignment = 64;  // a cache line: no two targets share one

struct Mapping {
    explicit Mapping(size_t bytes) : size(bytes) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        base = static_cast<unsigned char*>(p);
        madvise(base, size, MADV_HUGEPAGE);
    }
    ~Mapping() { munmap(base, size); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    unsigned char* base = nullptr;
    size_t size = 0;
    size_t used = 0;  // bytes handed out; never handed out again, so the rest stays zero
};

// Not owning: the mapping lives as long as what was carved from it.
std::weak_ptr<Mapping> current;

struct Free {
    void operator()(unsigned char* p) const { std::free(p); }
};

}  // namespace

std::shared_ptr<unsigned char> allocateZeros(size_t size) {
    if (size == 0) return nullptr;
    if (size > kLargestCarved) {
        void* p = std::calloc(size, 1);
        if (!p) throw std::bad_alloc();
        return std::shared_ptr<unsigned char>(static_cast<unsigned char*>(p), Free());
    }
    const size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    std::shared_ptr<Mapping> mapping = current.lock();
    if (!mapping || mapping->size - mapping->used < rounded) {
        mapping = std::make_shared<Mapping>(kMappingBytes);
        current = mapping;
    }
    unsigned char* p = mapping->base + mapping->used;
    mapping->used += rounded;
    // A control block of its own (not one aliasing the mapping's), so that the count of owners
    // is this target's.
    return std::shared_ptr<unsigned char>(p, [keep = std::move(mapping)](unsigned char*) {});
}

}  // namespace TargetPixels
}  // namespace cocos2d
