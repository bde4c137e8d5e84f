/*
 * Turns PNG bytes into RGBA8 by one of two routes. A chunk walk first decides whether the file is
 * plain enough to inflate straight into the output buffer; if it is not, or if that attempt meets
 * something it will not judge, libspng decodes the same input from the beginning. Both routes put
 * the dimension and compression-ratio checks ahead of the pixel allocation. They fill a local
 * buffer and move it into the result only on success, so the fallback starts with an untouched
 * output.
 */
#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "renderer/codecs/DeflateLimit.h"
#include "renderer/codecs/PngChunks.h"
#include "renderer/codecs/PngCodec.h"
#include "renderer/codecs/PngFilters.h"

namespace cocos2d {
namespace codecs {
namespace {

using SpngCtx = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// Ancillary chunks (text, ICC profiles) are never needed; this caps what they may cost.
constexpr size_t kChunkLimit = 16u << 20;

std::string spngReason(int rc) {
    if (rc == SPNG_IO_EOF) return "truncated PNG data";
    return std::string("corrupt PNG data (") + spng_strerror(rc) + ")";
}

// Samples per pixel as stored in the file, not as decoded: an indexed pixel is one palette index.
// The default covers RGBA.
int channelsOf(uint8_t colorType) {
    switch (colorType) {
        case SPNG_COLOR_TYPE_GRAYSCALE: return 1;
        case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
        case SPNG_COLOR_TYPE_INDEXED: return 1;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
        default: return 4;
    }
}

// Compares the filtered size the header implies with the whole file's length. Packed bits round up
// to whole bytes, and each row adds a filter byte: ten 1-bit grey pixels give (10 + 7) / 8 + 1 = 3
// bytes.
bool isTruncated(uint64_t width, uint64_t height, int channels, int bitDepth, size_t len) {
    const uint64_t rowBytes = (width * channels * bitDepth + 7) / 8 + 1;
    return exceedsDeflateRatio(rowBytes * height, len);
}

// Every colour type, depth and interlace mode, and the verdict on anything malformed.
bool decodeWithSpng(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
                    std::string& reason) {
    SpngCtx ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) {
        reason = "out of memory";
        return false;
    }
    spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
    int rc = spng_set_png_buffer(ctx.get(), data, len);
    spng_ihdr ihdr{};
    // Each step runs only if the one before succeeded, so the first error code is the one
    // reported.
    if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc != 0) {
        reason = spngReason(rc);
        return false;
    }
    reason = checkDimensions(ihdr.width, ihdr.height, maxPixels);
    if (!reason.empty()) return false;
    if (isTruncated(ihdr.width, ihdr.height, channelsOf(ihdr.color_type), ihdr.bit_depth, len)) {
        reason = "truncated PNG data";
        return false;
    }
    size_t size = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    // A successful call that returns another size is also refused, because the buffer and the
    // RGBA8 result must both be exactly width * height * 4 bytes.
    if (rc != 0 || size != size_t(ihdr.width) * ihdr.height * 4) {
        reason = spngReason(rc ? rc : SPNG_EOVERFLOW);
        return false;
    }
    PixelBuffer pixels(size);
    rc = spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc != 0) {
        reason = spngReason(rc);
        return false;
    }
    spng_trns trns{};
    // Bit 4 is set in colour types 4 and 6, which store alpha themselves. Other types count as
    // having alpha when a tRNS chunk was found.
    out.hasAlpha = (ihdr.color_type & 4) != 0 || spng_get_trns(ctx.get(), &trns) == 0;
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.rgba = std::move(pixels);
    return true;
}

// The layout of a file the direct path can take: 8-bit RGB or RGBA, not interlaced, only
// IHDR, IDAT and IEND among the critical chunks, no tRNS, every CRC right.
struct PlainPng {
    uint32_t width = 0, height = 0;
    unsigned channels = 0;
    // Pointers into the caller's file bytes, not copies, so that input must outlive this struct.
    std::vector<std::pair<const unsigned char*, size_t>> idat;
    size_t idatBytes = 0;
};

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks the chunks once, checking bounds and CRCs before using a body. False means only that
// libspng should look at the file, not that the file is bad, so doubtful cases can simply return
// false.
bool readPlainLayout(const unsigned char* data, size_t len, PlainPng& png) {
    if (len < 8 || std::memcmp(data, png::kSignature, 8) != 0) return false;
    size_t pos = 8;
    bool sawHeader = false, idatEnded = false;
    // Twelve bytes are the length, type and CRC of an empty chunk. pos never passes len, so the
    // subtraction cannot wrap.
    while (len - pos >= 12) {
        const uint32_t length = png::readBE32(data + pos);
        const unsigned char* type = data + pos + 4;
        if (length > png::kMaxChunkLength || length > len - pos - 12) return false;
        for (int k = 0; k < 4; ++k)
            if (!isLetter(type[k])) return false;
        // The CRC covers the four type bytes and the body, but not the length field.
        if (png::chunkCrc(type, size_t(length) + 4) != png::readBE32(type + 4 + length)) return false;
        const unsigned char* body = type + 4;
        // A capital first letter marks a critical chunk: 'I' (0x49) has bit 0x20 clear, 't' (0x74)
        // has it set.
        const bool critical = (type[0] & 0x20) == 0;
        if (!sawHeader) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            png.width = png::readBE32(body);
            png.height = png::readBE32(body + 4);
            const uint8_t depth = body[8], colourType = body[9];
            if (depth != 8 || (colourType != 2 && colourType != 6) || body[10] || body[11] || body[12])
                return false;
            png.channels = colourType == 6 ? 4 : 3;
            sawHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // IDAT chunks must be consecutive, as their bodies form one zlib stream.
            if (idatEnded) return false;
            png.idat.emplace_back(body, length);
            png.idatBytes += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return length == 0 && !png.idat.empty();
        } else {
            // tRNS would add transparency that this route does not apply. An unknown critical
            // chunk, which also includes a second IHDR or a palette, is left to libspng.
            if (critical || std::memcmp(type, "tRNS", 4) == 0 || length > kChunkLimit) return false;
            idatEnded = !png.idat.empty();
        }
        pos += size_t(length) + 12;
    }
    return false;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// kRefused is final and comes with a reason; kAskLibspng leaves the verdict to the slower route.
enum class Outcome { kDecoded, kRefused, kAskLibspng };

// Inflates in one call into a buffer of exactly the size the header implies, so the data
// can neither run short nor past it, then unfilters in place. Whatever else is wrong goes
// to libspng, which names it.
Outcome decodePlain(const PlainPng& png, long long maxPixels, size_t len, DecodedImage& out, std::string& reason) {
    // The same limits as libspng's path, checked before anything is allocated.
    if (!checkDimensions(png.width, png.height, maxPixels).empty() ||
        isTruncated(png.width, png.height, int(png.channels), 8, len))
        return Outcome::kAskLibspng;
    const size_t width = png.width, height = png.height;
    const size_t rowBytes = width * png.channels;
    const size_t filteredSize = (rowBytes + 1) * height;
    const size_t rgbaSize = width * height * 4;
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return Outcome::kAskLibspng;

    std::vector<unsigned char> joined;
    const unsigned char* stream = png.idat.front().first;
    // A single IDAT is read where it lies. Several are joined, because libdeflate wants the whole
    // stream in one block.
    if (png.idat.size() > 1) {
        joined.reserve(png.idatBytes);
        for (const auto& part : png.idat) joined.insert(joined.end(), part.first, part.first + part.second);
        stream = joined.data();
    }
    // Either size can be the larger. A 10x10 RGBA image needs 410 bytes filtered and 400 decoded;
    // the same image in RGB needs 310 and then 400.
    PixelBuffer pixels(std::max(filteredSize, rgbaSize));
    size_t consumed = 0;
    // With a null output-size pointer, libdeflate reports success only if it fills exactly
    // filteredSize bytes. consumed then shows whether bytes were left over after the zlib stream.
    const libdeflate_result inflated = libdeflate_zlib_decompress_ex(
        inflater.get(), stream, png.idatBytes, pixels.data(), filteredSize, &consumed, nullptr);
    if (inflated == LIBDEFLATE_INSUFFICIENT_SPACE) {
        reason = "corrupt PNG data (more image data than its header implies)";
        return Outcome::kRefused;
    }
    // Unfiltering runs only after a full inflate. It may stop midway with the buffer half changed,
    // which is harmless because libspng reads the original file.
    if (inflated != LIBDEFLATE_SUCCESS || consumed != png.idatBytes ||
        !png::unfilterRows(pixels.data(), rowBytes, height, png.channels))
        return Outcome::kAskLibspng;
    if (png.channels == 3) {
        // Widened from the end so that no pixel is overwritten before it is read.
        unsigned char* p = pixels.data();
        for (size_t i = width * height; i-- > 0;) {
            // The channel order matters too. For pixel 1, byte 6 must take byte 5 before byte 5
            // takes byte 4, and byte 4 comes last.
            p[i * 4 + 3] = 255;
            p[i * 4 + 2] = p[i * 3 + 2];
            p[i * 4 + 1] = p[i * 3 + 1];
            p[i * 4] = p[i * 3];
        }
    }
    // Drops the bytes left at the end of an RGBA buffer once the filter bytes are gone, one per
    // row.
    pixels.truncate(rgbaSize);
    out.rgba = std::move(pixels);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.hasAlpha = png.channels == 4;
    return Outcome::kDecoded;
}

}  // namespace

// Null data skips the chunk walk and goes to libspng.
bool decodePng(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
               std::string& reason) {
    PlainPng png;
    if (data && readPlainLayout(data, len, png)) {
        const Outcome outcome = decodePlain(png, maxPixels, len, out, reason);
        if (outcome != Outcome::kAskLibspng) return outcome == Outcome::kDecoded;
    }
    return decodeWithSpng(data, len, maxPixels, out, reason);
}

}  // namespace codecs
}  // namespace cocos2d
