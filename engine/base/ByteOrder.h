#pragma once
// Unsigned integers of 1 to 8 bytes read from a byte buffer in a stated byte order, whatever
// the machine's own. The caller has checked that the bytes are there.
#include <cstdint>

namespace cocos2d {

inline uint64_t readBigEndian(const unsigned char* p, unsigned bytes) {
    uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

inline uint64_t readLittleEndian(const unsigned char* p, unsigned bytes) {
    uint64_t v = 0;
    for (unsigned i = bytes; i > 0; --i) v = (v << 8) | p[i - 1];
    return v;
}

inline uint32_t readLittleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(readLittleEndian(p, 4));
}

}  // namespace cocos2d
