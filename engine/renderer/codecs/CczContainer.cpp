/*
 * Recognises and unpacks CCZ data: unwrapCcz reads the header, rejects what it cannot handle, and
 * inflates the rest in one call into a buffer of the declared size. The checks run before that
 * buffer is allocated, so a size that is out of range or impossible for the input costs no memory.
 * out is assigned only when the stream ends at exactly the declared size; otherwise it stays as it
 * was.
 */
#include "renderer/codecs/CczContainer.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "base/ByteOrder.h"
#include "renderer/codecs/DeflateLimit.h"

namespace cocos2d {
namespace codecs {
namespace {

constexpr size_t kHeaderSize = 16;
constexpr uint16_t kZlib = 0;
constexpr uint16_t kNewestVersion = 2;

}  // namespace

bool isCczContainer(const unsigned char* data, size_t len) {
    return len >= 4 && (std::memcmp(data, "CCZ!", 4) == 0 || std::memcmp(data, "CCZp", 4) == 0);
}

bool unwrapCcz(const unsigned char* data, size_t len, uint64_t maxOutput,
               PixelBuffer& out, std::string& reason) {
    // Also guards the fixed-offset reads below, which reach byte 15. The "CCZ!" tag itself is
    // tested by isCczContainer, not here.
    if (len < kHeaderSize) {
        reason = "truncated CCZ header";
        return false;
    }
    if (std::memcmp(data, "CCZp", 4) == 0) {
        reason = "encrypted CCZ container (CCZp) is not supported";
        return false;
    }
    const uint32_t type = static_cast<uint32_t>(readBigEndian(data + 4, 2));
    const uint32_t version = static_cast<uint32_t>(readBigEndian(data + 6, 2));
    const uint64_t size = readBigEndian(data + 12, 4);
    if (type != kZlib) {
        reason = "unsupported CCZ compression type " + std::to_string(type);
        return false;
    }
    if (version > kNewestVersion) {
        reason = "unsupported CCZ version " + std::to_string(version);
        return false;
    }
    const size_t packed = len - kHeaderSize;
    if (size == 0 || size > maxOutput) {
        reason = "CCZ content size " + std::to_string(size) + " is out of range";
        return false;
    }
    // 100 packed bytes can yield at most 103200, so a declared 200000 is refused.
    if (exceedsDeflateRatio(size, packed)) {
        reason = "truncated CCZ data";
        return false;
    }
    // zlib counts its input in a uInt. The output size was read from four bytes, so it fits as
    // well.
    if (packed > UINT_MAX) {
        reason = "CCZ file is too large";
        return false;
    }

    PixelBuffer content(static_cast<size_t>(size));
    // The zeroed allocator fields make zlib use its own.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        reason = "out of memory";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(data + kHeaderSize);
    zs.avail_in = static_cast<uInt>(packed);
    zs.next_out = content.data();
    zs.avail_out = static_cast<uInt>(size);
    const int rc = inflate(&zs, Z_FINISH);
    // Taken from the stream before inflateEnd tears it down; these values tell the failures apart
    // below.
    const uint64_t produced = zs.total_out;
    const bool outputFull = zs.avail_out == 0;
    const bool inputUsedUp = zs.avail_in == 0;
    const std::string zmsg = zs.msg ? zs.msg : "";
    inflateEnd(&zs);

    if (rc == Z_STREAM_END && produced == size) {
        out = std::move(content);
        return true;
    }
    // The buffer cannot take more than size bytes, so a proper end that was not accepted above
    // means fewer.
    if (rc == Z_STREAM_END)
        reason = "CCZ content is shorter than its header says";
    else if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
        reason = "corrupt CCZ data (" + (zmsg.empty() ? std::string("bad zlib stream") : zmsg) + ")";
    else if (rc == Z_MEM_ERROR)
        reason = "out of memory";
    else if (outputFull && !inputUsedUp)
        reason = "CCZ content is longer than its header says";
    else
        reason = "truncated CCZ data";
    return false;
}

}  // namespace codecs
}  // namespace cocos2d
