#include <isa-l/igzip_lib.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "renderer/codecs/PngChunks.h"
#include "renderer/codecs/PngCodec.h"
#include "renderer/codecs/PngFilters.h"

namespace cocos2d {
namespace codecs {

namespace {

// bench/bench_png.cpp on sprite frames: ISA-L level 1 is the fastest deflate packaged here
// whose output stays within 1% of level 2's (level 0 is faster but a fifth larger).
// Unfiltered rows deflate faster and smaller than Up-filtered ones: flat areas and outlines
// repeat as they are, while Up turns soft edges into noise.
constexpr uint32_t kLevel = 1;
// Rows are filtered into a buffer of about this size and deflated one buffer at a time.
constexpr size_t kChunkBytes = 256u << 10;

// The deflate state and its level buffer are some 400 KB: kept for the next image.
struct Workspace {
    isal_zstream stream;
    unsigned char levelBuffer[ISAL_DEF_LVL1_DEFAULT];
    std::vector<unsigned char> rows;
};

Workspace& workspace() {
    thread_local std::unique_ptr<Workspace> kept(new Workspace);
    return *kept;
}

constexpr size_t kHeaderBytes = 8 + 25 + 8;  // signature, IHDR chunk, IDAT length and type
constexpr size_t kTrailerBytes = 4 + 12;     // IDAT CRC, IEND chunk

void putChunkHeader(unsigned char* p, uint32_t length, const char* type) {
    png::writeBE32(p, length);
    std::memcpy(p + 4, type, 4);
}

}  // namespace

bool encodePng(const unsigned char* rgba, int width, int height, bool withAlpha,
               std::vector<unsigned char>& out, std::string& reason) {
    if (!rgba || width <= 0 || height <= 0) {
        out.clear();
        reason = "image is empty";
        return false;
    }
    const unsigned channels = withAlpha ? 4 : 3;
    const size_t stride = size_t(width) * 4;
    const size_t filteredRow = size_t(width) * channels + 1;
    const size_t rowsPerChunk = std::max<size_t>(1, kChunkBytes / filteredRow);

    Workspace& ws = workspace();
    ws.rows.resize(std::min<size_t>(rowsPerChunk, size_t(height)) * filteredRow);
    isal_zstream& zs = ws.stream;
    isal_deflate_init(&zs);
    zs.gzip_flag = IGZIP_ZLIB;
    if (filteredRow * size_t(height) < kFixedCodesBelow) {
        zs.level = 0;
        isal_deflate_set_hufftables(&zs, nullptr, IGZIP_HUFFTABLE_STATIC);
    } else {
        zs.level = kLevel;
        zs.level_buf = ws.levelBuffer;
        zs.level_buf_size = sizeof ws.levelBuffer;
    }

    // Sprite frames shrink to about a quarter; the buffer grows when they do not. Only
    // grown, never cleared first: what `out` already holds need not be zeroed again.
    const size_t firstGuess = kHeaderBytes + filteredRow * size_t(height) / 4 + 1024;
    if (out.size() < firstGuess) out.resize(firstGuess);
    std::memcpy(out.data(), png::kSignature, 8);
    putChunkHeader(out.data() + 8, 13, "IHDR");
    unsigned char* ihdr = out.data() + 16;
    png::writeBE32(ihdr, uint32_t(width));
    png::writeBE32(ihdr + 4, uint32_t(height));
    ihdr[8] = 8;
    ihdr[9] = withAlpha ? 6 : 2;
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    png::writeBE32(out.data() + 29, png::chunkCrc(out.data() + 12, 17));

    size_t written = kHeaderBytes;
    for (int y0 = 0; y0 < height; y0 += int(rowsPerChunk)) {
        const int y1 = int(std::min<size_t>(size_t(height), size_t(y0) + rowsPerChunk));
        for (int y = y0; y < y1; ++y) {
            png::packRow(rgba + stride * size_t(y), size_t(width), channels,
                         ws.rows.data() + size_t(y - y0) * filteredRow);
        }
        zs.next_in = ws.rows.data();
        zs.avail_in = static_cast<uint32_t>(size_t(y1 - y0) * filteredRow);
        zs.end_of_stream = y1 == height;
        do {
            if (written == out.size()) out.resize(out.size() * 2);
            zs.next_out = out.data() + written;
            zs.avail_out = static_cast<uint32_t>(std::min<size_t>(out.size() - written, png::kMaxChunkLength));
            const uint32_t before = zs.total_out;
            if (isal_deflate(&zs) != COMP_OK) {
                reason = "PNG encoder error (deflate failed)";
                out.clear();
                return false;
            }
            written += zs.total_out - before;
        } while (zs.avail_in > 0 || (zs.end_of_stream && zs.internal_state.state != ZSTATE_END));
    }
    const size_t idatLength = written - kHeaderBytes;
    if (idatLength > png::kMaxChunkLength) {
        reason = "image too large for one PNG data chunk";
        out.clear();
        return false;
    }
    putChunkHeader(out.data() + 33, uint32_t(idatLength), "IDAT");
    out.resize(written + kTrailerBytes);
    png::writeBE32(out.data() + written, png::chunkCrc(out.data() + 37, idatLength + 4));
    putChunkHeader(out.data() + written + 4, 0, "IEND");
    png::writeBE32(out.data() + written + 12, png::chunkCrc(out.data() + written + 8, 4));
    return true;
}

}  // namespace codecs
}  // namespace cocos2d
