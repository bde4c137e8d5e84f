#pragma once
// Owned bytes of decoded pixels, left uninitialised on allocation: a decoder fills every
// byte, and zeroing first would let a few-byte header that claims a huge image cost its
// whole size in memory and time before the missing data is noticed.
#include <cstddef>
#include <cstring>
#include <memory>

namespace cocos2d {
namespace codecs {

class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(size_t size) : _bytes(size ? new unsigned char[size] : nullptr), _size(size) {}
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

    unsigned char* data() { return _bytes.get(); }
    const unsigned char* data() const { return _bytes.get(); }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    // Forgets the bytes past `size` without reallocating (a decoder may need room to work in).
    void truncate(size_t size) {
        if (size < _size) _size = size;
    }
    unsigned char& operator[](size_t i) { return _bytes[i]; }
    unsigned char operator[](size_t i) const { return _bytes[i]; }

private:
    std::unique_ptr<unsigned char[]> _bytes;
    size_t _size = 0;
};

}  // namespace codecs
}  // namespace cocos2d
