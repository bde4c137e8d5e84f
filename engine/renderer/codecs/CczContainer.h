#pragma once
// The "CCZ!" container of .pvr.ccz files: a 16-byte big-endian header, then zlib data.
#include <cstdint>
#include <string>

#include "renderer/codecs/PixelBuffer.h"

namespace cocos2d {
namespace codecs {

bool isCczContainer(const unsigned char* data, size_t len);  // "CCZ!" or encrypted "CCZp"

// Inflates the content; refuses more than maxOutput bytes, encrypted and non-zlib containers.
bool unwrapCcz(const unsigned char* data, size_t len, uint64_t maxOutput,
               PixelBuffer& out, std::string& reason);

}  // namespace codecs
}  // namespace cocos2d
