/*
 * Decodes uncompressed PVR textures, version 2 or 3, bare or inside a CCZ container, to RGBA8. The
 * container is unwrapped first, then the magic number or tag selects a header parser. Each parser
 * reduces its pixel format to one shared layout description, and a common step checks sizes and
 * converts the first image level. Premultiplied colour and bottom-up rows are corrected
 * afterwards, on the RGBA8 result, so those fixes need not know the source format. Compressed
 * formats are recognised only to name them in the error.
 */
#include "renderer/codecs/PvrCodec.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "renderer/codecs/CczContainer.h"

namespace cocos2d {
namespace codecs {
namespace {

constexpr size_t kHeaderSize = 52;  // both versions
constexpr uint32_t kV3Magic = 0x03525650;
constexpr uint32_t kV3Premultiplied = 0x02;
constexpr uint32_t kV2Twiddled = 0x200;
constexpr uint32_t kV2VerticalFlip = 0x10000;
// Room for v3 metadata on top of the pixels when bounding a CCZ's content.
constexpr uint64_t kMetadataAllowance = 1u << 20;

// Channels in storage order. All-8-bit layouts are stored byte by byte; other layouts are
// one little-endian word with the first channel in the most significant bits (as GL packs
// 4444, 5551 and 565).
struct PixelLayout {
    char names[4] = {};
    int bits[4] = {};
    int count = 0;
    int bytesPerPixel = 0;
    bool bytewise = true;
};

// Validates a channel list and derives its storage size; 5, 6 and 5 bits total 16, so two bytes
// per pixel. On false the layout may be partly filled and must not be used.
bool makeLayout(const char* names, const int* bits, int count, PixelLayout& layout) {
    int total = 0;
    for (int i = 0; i < count; ++i) {
        // strchr also matches the terminating zero, so a zero name needs its own test.
        if (!std::strchr("rgbali", names[i]) || names[i] == 0 || bits[i] < 1 || bits[i] > 8)
            return false;
        for (int j = 0; j < i; ++j)
            if (names[j] == names[i]) return false;
        layout.names[i] = names[i];
        layout.bits[i] = bits[i];
        layout.bytewise = layout.bytewise && bits[i] == 8;
        total += bits[i];
    }
    layout.count = count;
    // Pixels must fill whole bytes. A packed 24-bit word such as 6-6-6-6 is refused, while 8-8-8
    // passes because it is read byte by byte.
    if (count == 0 || total % 8 != 0 || (!layout.bytewise && total == 24)) return false;
    layout.bytesPerPixel = total / 8;
    return true;
}

// Legacy v2 format codes for the uncompressed formats.
bool v2Layout(uint32_t code, PixelLayout& layout) {
    // Shorter formats leave the remaining bits at zero; the length of names decides how many are
    // used.
    struct Entry { uint32_t code; const char* names; int bits[4]; };
    static const Entry kTable[] = {
        {0x10, "rgba", {4, 4, 4, 4}}, {0x11, "rgba", {5, 5, 5, 1}}, {0x12, "rgba", {8, 8, 8, 8}},
        {0x13, "rgb", {5, 6, 5}},     {0x15, "rgb", {8, 8, 8}},     {0x16, "i", {8}},
        {0x17, "ia", {8, 8}},         {0x1A, "bgra", {8, 8, 8, 8}}, {0x1B, "a", {8}},
    };
    for (const Entry& e : kTable)
        if (e.code == code)
            return makeLayout(e.names, e.bits, int(std::strlen(e.names)), layout);
    return false;
}

// Null means the code is not a known compressed format, and the caller then reports the raw code
// instead.
const char* v2CompressedName(uint32_t code) {
    switch (code) {
        case 0x0C: case 0x0D: case 0x18: case 0x19: return "PVRTC";
        case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: return "DXT";
        case 0x36: return "ETC1";
        default: return nullptr;
    }
}

// The ranges rely on the order of the tests: 8 reaches the DXT line only because the lines for 5
// and 6 have already failed.
const char* v3CompressedName(uint32_t id) {
    if (id <= 5) return "PVRTC";
    if (id == 6) return "ETC1";
    if (id <= 11) return "DXT";
    if (id <= 21) return "BC";
    if (id <= 24) return "ETC2";
    if (id <= 26) return "EAC";
    return "ASTC or other";
}

// Precomputes the rounded scaling of a channel to 0..255. With 5 bits, 16 becomes (4080 + 15) / 31
// = 132, and the maximum, 31, becomes exactly 255. With 8 bits every value maps to itself. Entries
// above the channel's maximum stay unset, so callers must mask the index.
void expandTable(int bits, unsigned char table[256]) {
    const unsigned max = (1u << bits) - 1;
    for (unsigned v = 0; v <= max; ++v) table[v] = static_cast<unsigned char>((v * 255 + max / 2) / max);
}

// Expects src to hold pixels * bytesPerPixel bytes and dst four bytes per pixel; readPixels
// ensures both.
void convert(const unsigned char* src, const PixelLayout& layout, size_t pixels,
             unsigned char* dst) {
    if (layout.count == 4 && layout.bytewise && std::memcmp(layout.names, "rgba", 4) == 0) {
        std::memcpy(dst, src, pixels * 4);
        return;
    }
    unsigned char table[4][256];
    int shift[4];
    int used = layout.bytesPerPixel * 8;
    const unsigned wordBytes = static_cast<unsigned>(layout.bytesPerPixel);
    // Channels are laid out from the top of the word downwards. For 5-6-5 the shifts are 11, 5 and
    // 0, so the word 0xF800 gives red 31, which the table turns into 255. Bytewise layouts fill
    // the shifts but do not use them.
    for (int c = 0; c < layout.count; ++c) {
        expandTable(layout.bits[c], table[c]);
        used -= layout.bits[c];
        shift[c] = used;
    }
    for (size_t p = 0; p < pixels; ++p, src += layout.bytesPerPixel, dst += 4) {
        const uint32_t word = layout.bytewise ? 0 : static_cast<uint32_t>(readLittleEndian(src, wordBytes));
        // Alpha starts at 255, so formats without an alpha channel come out opaque.
        unsigned char rgba[4] = {0, 0, 0, 255};  // an alpha-only texture samples as black
        for (int c = 0; c < layout.count; ++c) {
            const unsigned raw = layout.bytewise
                                     ? src[c]
                                     : (word >> shift[c]) & ((1u << layout.bits[c]) - 1);
            const unsigned char v = table[c][raw];
            switch (layout.names[c]) {
                case 'r': rgba[0] = v; break;
                case 'g': rgba[1] = v; break;
                case 'b': rgba[2] = v; break;
                case 'a': rgba[3] = v; break;
                default: rgba[0] = rgba[1] = rgba[2] = v; break;  // luminance / intensity
            }
        }
        std::memcpy(dst, rgba, 4);
    }
}

bool hasAlphaChannel(const PixelLayout& layout) {
    return std::memchr(layout.names, 'a', size_t(layout.count)) != nullptr;
}

// Divides colour by alpha, rounding to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 = 128.
// Zero alpha is skipped to avoid dividing by zero, and 255 would change nothing. Colour above its
// alpha is clamped, as 200 at alpha 100 would give 510.
void unpremultiply(PixelBuffer& rgba) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (rgba[i + c] * 255u + a / 2) / a;
            rgba[i + c] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
}

// Checks the first level's size against the file, then converts it.
bool readPixels(const unsigned char* data, size_t len, uint64_t offset, uint32_t width,
                uint32_t height, long long maxPixels, const PixelLayout& layout,
                DecodedImage& out, std::string& reason) {
    reason = checkDimensions(width, height, maxPixels);
    if (!reason.empty()) return false;
    const uint64_t pixels = uint64_t(width) * height;
    const uint64_t need = pixels * uint64_t(layout.bytesPerPixel);
    // The offset is tested first so that len - offset cannot wrap. The sizes are 64-bit for the
    // same reason.
    if (offset > len || need > len - offset) {
        reason = "truncated PVR data";
        return false;
    }
    // Converted into a local buffer and moved afterwards, so out stays unchanged when a check
    // fails.
    PixelBuffer rgba(static_cast<size_t>(pixels) * 4);
    convert(data + offset, layout, static_cast<size_t>(pixels), rgba.data());
    out.rgba = std::move(rgba);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.hasAlpha = hasAlphaChannel(layout);
    return true;
}

// Reads header fields up to byte 51, so the caller must already have checked for kHeaderSize
// bytes.
bool decodeV3(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
              std::string& reason) {
    const uint32_t flags = readLittleEndian32(data + 4);
    const uint32_t names = readLittleEndian32(data + 8);
    const uint32_t bitsWord = readLittleEndian32(data + 12);
    const uint32_t channelType = readLittleEndian32(data + 20);
    const uint32_t height = readLittleEndian32(data + 24), width = readLittleEndian32(data + 28);
    const uint32_t depth = readLittleEndian32(data + 32), surfaces = readLittleEndian32(data + 36);
    const uint32_t faces = readLittleEndian32(data + 40), mipmaps = readLittleEndian32(data + 44);
    const uint32_t metadataSize = readLittleEndian32(data + 48);
    // With no channel widths given, the low format word is a compressed-format number rather than
    // channel names.
    if (bitsWord == 0) {
        reason = std::string("GPU-compressed PVR texture (") + v3CompressedName(names) +
                ") is not supported";
        return false;
    }
    char channelNames[4];
    int channelBits[4];
    int count = 0;
    // The lowest byte holds the first channel, and a zero byte ends the list. The word 0x00626772
    // reads as r, g, b, and widths of 0x00050605 as 5, 6, 5.
    for (; count < 4 && ((names >> (8 * count)) & 0xFF) != 0; ++count) {
        channelNames[count] = static_cast<char>((names >> (8 * count)) & 0xFF);
        channelBits[count] = int((bitsWord >> (8 * count)) & 0xFF);
    }
    PixelLayout layout;
    // Widths beyond the last named channel make the format ambiguous, so it is refused. Testing
    // count < 4 first also avoids shifting a 32-bit value by 32, which is undefined.
    const bool unusedBits = count < 4 && (bitsWord >> (8 * count)) != 0;
    if (unusedBits || !makeLayout(channelNames, channelBits, count, layout)) {
        reason = "unsupported PVR pixel format";
        return false;
    }
    // Unsigned byte or short, normalised or not; signed and float channels do not map to RGBA8.
    if (channelType != 0 && channelType != 2 && channelType != 4 && channelType != 6) {
        reason = "unsupported PVR channel type " + std::to_string(channelType);
        return false;
    }
    if (depth == 0 || surfaces == 0 || faces == 0 || mipmaps == 0) {
        reason = "PVR header has no image (zero depth, surfaces, faces or mipmaps)";
        return false;
    }
    // Pixels follow the metadata. Widening metadataSize to 64 bits keeps a huge value from
    // wrapping to a small offset; readPixels then rejects it as truncated.
    if (!readPixels(data, len, kHeaderSize + uint64_t(metadataSize), width, height, maxPixels,
                    layout, out, reason))
        return false;
    // Done after conversion because it needs 8-bit RGBA. A texture without alpha is unaffected, as
    // its alpha is 255 throughout.
    if (flags & kV3Premultiplied) unpremultiply(out.rgba);
    return true;
}

// Like decodeV3, needs kHeaderSize readable bytes. The low byte of flags is the pixel format, and
// the higher bits describe how the data is arranged.
bool decodeV2(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
              std::string& reason) {
    const uint32_t headerLength = readLittleEndian32(data);
    const uint32_t height = readLittleEndian32(data + 4), width = readLittleEndian32(data + 8);
    const uint32_t flags = readLittleEndian32(data + 16);
    const uint32_t dataLength = readLittleEndian32(data + 20);
    const uint32_t format = flags & 0xFF;
    if (headerLength != kHeaderSize) {
        reason = "PVR header length " + std::to_string(headerLength) + " is not 52";
        return false;
    }
    PixelLayout layout;
    if (!v2Layout(format, layout)) {
        const char* compressed = v2CompressedName(format);
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(format));
        reason = compressed ? std::string("GPU-compressed PVR texture (") + compressed +
                                 ") is not supported"
                           : std::string("unsupported PVR pixel format ") + hex;
        return false;
    }
    // convert reads pixels in plain row order, so reordered data would come out scrambled.
    if (flags & kV2Twiddled) {
        reason = "twiddled PVR data is not supported";
        return false;
    }
    // readPixels repeats this check, but it is needed here first to bound the product below.
    reason = checkDimensions(width, height, maxPixels);
    if (!reason.empty()) return false;
    // This tests the length the header declares; readPixels separately tests the bytes really
    // present.
    if (uint64_t(width) * height * uint64_t(layout.bytesPerPixel) > dataLength) {
        reason = "PVR data length is smaller than the image";
        return false;
    }
    if (!readPixels(data, len, kHeaderSize, width, height, maxPixels, layout, out, reason))
        return false;
    if (flags & kV2VerticalFlip) {
        // The flag marks bottom-up rows.
        const size_t stride = size_t(out.width) * 4;
        std::vector<unsigned char> row(stride);
        // Swaps rows from both ends inwards. With five rows, 0 and 4 then 1 and 3 trade places,
        // and the middle one stays.
        for (int top = 0, bottom = out.height - 1; top < bottom; ++top, --bottom) {
            unsigned char* a = out.rgba.data() + stride * top;
            unsigned char* b = out.rgba.data() + stride * bottom;
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
    }
    return true;
}

// Version 3 is known by its first word, version 2 by the tag at byte 44. Both parsers read the
// header without length checks, so the size must be settled here.
bool decodeTexture(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
                   std::string& reason) {
    if (len >= 4 && readLittleEndian32(data) == kV3Magic) {
        if (len < kHeaderSize) {
            reason = "truncated PVR header";
            return false;
        }
        return decodeV3(data, len, maxPixels, out, reason);
    }
    if (len >= kHeaderSize && std::memcmp(data + 44, "PVR!", 4) == 0)
        return decodeV2(data, len, maxPixels, out, reason);
    reason = "not a PVR texture";
    return false;
}

}  // namespace

// Uses the same marks as decodeTexture but accepts a version 3 file of only four bytes, which
// decodePvr then reports as a truncated header. It does not look inside a CCZ container.
bool isPvrTexture(const unsigned char* data, size_t len) {
    return (len >= 4 && readLittleEndian32(data) == kV3Magic) ||
           (len >= kHeaderSize && std::memcmp(data + 44, "PVR!", 4) == 0);
}

bool decodePvr(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
               std::string& reason) {
    if (!isCczContainer(data, len)) return decodeTexture(data, len, maxPixels, out, reason);
    PixelBuffer content;
    // Caps the unwrapped size at four bytes per pixel, the widest layout accepted here, plus
    // header and metadata. A limit of 1,000,000 pixels allows 5,048,628 bytes.
    const uint64_t maxContent = uint64_t(maxPixels) * 4 + kHeaderSize + kMetadataAllowance;
    if (!unwrapCcz(data, len, maxContent, content, reason)) return false;
    // The content goes straight to decodeTexture, so a container within a container is not
    // unwrapped again and fails as not a PVR texture.
    if (!decodeTexture(content.data(), content.size(), maxPixels, out, reason)) {
        reason = "in CCZ content: " + reason;
        return false;
    }
    return true;
}

}  // namespace codecs
}  // namespace cocos2d
