/*
 * Makes the input of image tests as plain byte vectors: files read whole, PNG files put together
 * chunk by chunk, and a painted RGBA picture. pngWithHeader builds on appendChunk, which builds on
 * putBE32, so the chunk lengths and checksums come out right even when the header and the image
 * data contradict each other. Nothing here decodes or checks what it is given.
 */
#pragma once
// Helpers for the image tests: fixture files, throw-away folders, hand-built PNG chunks.
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace imagetest {

using Bytes = std::vector<unsigned char>;

inline std::string fixture(const std::string& relative) {
    return std::string(SPRINDLE_FIXTURES) + "/images/" + relative;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testsupport::TempDir;

// The most significant byte goes first, as PNG wants it: 0x01020304 is appended as 01 02 03 04.
inline void putBE32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the body alone, but the checksum covers the type and the body, which is why
// both are joined in `typed`. An empty body gives length 0 and a checksum over the four type
// letters. `type` must have at least four characters.
inline void appendChunk(Bytes& png, const char* type, const Bytes& body) {
    putBE32(png, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    putBE32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// An 8-bit RGBA PNG whose header claims width x height, with `idat` as its only image data.
inline Bytes pngWithHeader(uint32_t width, uint32_t height, const Bytes& idat) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBE32(ihdr, width);
    putBE32(ihdr, height);
    // Bit depth 8, colour type 6 (RGBA), then zero for compression, filter and interlace.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", ihdr);
    // The bytes go in as they are; a caller who wants them to decode must pass a zlib stream.
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
}

// A sprite-like RGBA test picture: gradient body, hard outline, clear corners.
inline Bytes testPicture(int width, int height) {
    Bytes rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
            const bool edge = x == 1 || y == 1 || x == width - 2 || y == height - 2;
            // The whole outermost ring is transparent and the ring inside it is the outline. Where
            // both hold, as at (1, 0), the outline colour stays with alpha 0.
            const bool clear = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // x stays below width, so red ends at 239 at most and fits a byte; the same goes for
            // green.
            p[0] = edge ? 20 : static_cast<unsigned char>(40 + x * 200 / width);
            p[1] = edge ? 20 : static_cast<unsigned char>(60 + y * 180 / height);
            p[2] = edge ? 30 : 128;
            // Every third diagonal is half transparent: at (2, 2) the sum 4 gives 255, at (3, 3)
            // the sum 6 gives 128.
            p[3] = clear ? 0 : (x + y) % 3 == 0 ? 128 : 255;
        }
    return rgba;
}

}  // namespace imagetest
