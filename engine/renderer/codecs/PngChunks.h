#pragma once
// The byte-level pieces of the PNG container that the reader and the writer share.
#include <cstddef>
#include <cstdint>

namespace cocos2d {
namespace codecs {
namespace png {

inline constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Chunk lengths are 31-bit.
inline constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// Filter types of a row.
enum Filter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

inline uint32_t readBE32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void writeBE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// CRC-32 of a chunk's type and data, as the chunk's last four bytes carry it.
uint32_t chunkCrc(const unsigned char* typeAndData, size_t len);

}  // namespace png
}  // namespace codecs
}  // namespace cocos2d
