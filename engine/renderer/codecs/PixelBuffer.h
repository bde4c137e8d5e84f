#pragma once
// Owned bytes of pixels. Left uninitialised on allocation unless asked for zeros: a decoder
// fills every byte, and zeroing first would let a few-byte header that claims a huge image
// cost its whole size in memory and time before the missing data is noticed. Zeros come
// from calloc, which large blocks get from the system already cleared.
// share() hands out a second owner of the same bytes without copying them; the first
// write access through any owner that is not the only one copies them for that owner.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace cocos2d {
namespace codecs {

class PixelBuffer {
public:
    enum class Fill { kUninitialised, kZeros };

    PixelBuffer() = default;
    explicit PixelBuffer(size_t size, Fill fill = Fill::kUninitialised) : _bytes(allocate(size, fill)), _size(size) {}
    // Takes bytes allocated elsewhere; a write through a second owner still copies them.
    PixelBuffer(std::shared_ptr<unsigned char> bytes, size_t size) : _bytes(std::move(bytes)), _size(size) {}
    PixelBuffer(const unsigned char* source, size_t size) : PixelBuffer(size) {
        if (size) std::memcpy(_bytes.get(), source, size);
    }
    PixelBuffer(PixelBuffer&& other) noexcept : _bytes(std::move(other._bytes)), _size(other._size) {
        other._size = 0;
    }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept {
        _bytes = std::move(other._bytes);
        _size = other._size;
        other._size = 0;
        return *this;
    }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    PixelBuffer share() const {
        PixelBuffer other;
        other._bytes = _bytes;
        other._size = _size;
        return other;
    }

    unsigned char* data() {
        if (_bytes.use_count() > 1) *this = PixelBuffer(_bytes.get(), _size);
        return _bytes.get();
    }
    const unsigned char* data() const { return _bytes.get(); }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // Forgets the bytes past `size` without reallocating (a decoder may need room to work in).
    void truncate(size_t size) {
        if (size < _size) _size = size;
    }
    unsigned char& operator[](size_t i) { return data()[i]; }
    unsigned char operator[](size_t i) const { return _bytes.get()[i]; }

private:
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    static std::shared_ptr<unsigned char> allocate(size_t size, Fill fill) {
        if (size == 0) return nullptr;
        void* p = fill == Fill::kZeros ? std::calloc(size, 1) : std::malloc(size);
        if (!p) throw std::bad_alloc();
        return std::shared_ptr<unsigned char>(static_cast<unsigned char*>(p), Free());
    }

    std::shared_ptr<unsigned char> _bytes;
    size_t _size = 0;
};

}  // namespace codecs
}  // namespace cocos2d
