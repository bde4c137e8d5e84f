#include "renderer/codecs/PngChunks.h"

#include <libdeflate.h>

namespace cocos2d {
namespace codecs {
namespace png {

uint32_t chunkCrc(const unsigned char* typeAndData, size_t len) { return libdeflate_crc32(0, typeAndData, len); }

}  // namespace png
}  // namespace codecs
}  // namespace cocos2d
