/*
 * Restores filtered PNG rows on decode and writes unfiltered ones for the encoder. Decoding works
 * top to bottom in a single buffer: each row is moved down over the filter bytes already dropped,
 * then rebuilt from its left neighbours and the finished row above. That order is essential, since
 * the prediction needs restored bytes.
 */
#include "renderer/codecs/PngFilters.h"

#include <cstdlib>
#include <cstring>

#include "renderer/codecs/PngChunks.h"

namespace cocos2d {
namespace codecs {
namespace png {
namespace {

// Picks whichever of left, above and above-left is nearest to a + b - c, with ties going in that
// order. For 10, 20 and 12 the distances are 8, 2 and 6, so 20 is chosen.
inline unsigned char paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// `cur` and `above` never overlap: rows are unpacked one after another.
void unfilterRow(uint8_t type, unsigned char* __restrict cur, const unsigned char* __restrict above,
                 size_t n, unsigned bpp) {
    switch (type) {
        case kSub:
            for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + cur[i - bpp]);
            break;
        case kUp:
            // The first row has nothing above it, which counts as zeros, so Up leaves it
            // unchanged.
            if (above)
                for (size_t i = 0; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + above[i]);
            break;
        case kAverage:
            if (above) {
                for (size_t i = 0; i < bpp && i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + above[i] / 2);
                // The sum is formed as an int, so 200 and 100 average to 150 without wrapping at
                // 256.
                for (size_t i = bpp; i < n; ++i)
                    cur[i] = static_cast<unsigned char>(cur[i] + ((cur[i - bpp] + above[i]) >> 1));
            } else {
                for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + cur[i - bpp] / 2);
            }
            break;
        case kPaeth:
            if (above) {
                // The first pixel has no left neighbour, and with a and c zero Paeth always yields
                // the byte above.
                for (size_t i = 0; i < bpp && i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + above[i]);
                for (size_t i = bpp; i < n; ++i)
                    cur[i] = static_cast<unsigned char>(cur[i] + paethPredictor(cur[i - bpp], above[i], above[i - bpp]));
            } else {
                // Without a row above, Paeth predicts from the left, as Sub does.
                for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<unsigned char>(cur[i] + cur[i - bpp]);
            }
            break;
        default:
            break;
    }
}

}  // namespace

bool unfilterRows(unsigned char* data, size_t rowBytes, size_t rows, unsigned bpp) {
    for (size_t y = 0; y < rows; ++y) {
        const unsigned char* filtered = data + y * (rowBytes + 1);
        const uint8_t type = filtered[0];
        // Rows before the bad one are already unfiltered and moved, so the buffer is unusable
        // after a false return.
        if (type > kPaeth) return false;
        unsigned char* cur = data + y * rowBytes;
        // The packed row starts y + 1 bytes before its filtered bytes.
        std::memmove(cur, filtered + 1, rowBytes);
        unfilterRow(type, cur, y ? cur - rowBytes : nullptr, rowBytes, bpp);
    }
    return true;
}

void packRow(const unsigned char* row, size_t width, unsigned channels, unsigned char* out) {
    *out++ = kNone;
    if (channels == 4) {
        std::memcpy(out, row, width * 4);
        return;
    }
    for (size_t x = 0; x < width; ++x, row += 4, out += 3) {
        out[0] = row[0];
        out[1] = row[1];
        out[2] = row[2];
    }
}

}  // namespace png
}  // namespace codecs
}  // namespace cocos2d
