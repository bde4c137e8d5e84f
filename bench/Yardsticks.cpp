/*
 * Reads an RGBA PNG into packed pixels, cuts frames out of them, and encodes each frame as a PNG
 * again. The reader joins the image data, inflates it in one call and undoes the row filters. The
 * writer filters rows into a buffer, deflates them with the library chosen at construction, and
 * wraps the result in PNG chunks. Its buffers and compressor state are reused from image to image,
 * so one writer can't serve two threads at once. Failures are reported as false.
 */
#include "Yardsticks.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "renderer/codecs/PngChunks.h"
#include "renderer/codecs/PngFilters.h"

namespace bench {

namespace png = cocos2d::codecs::png;

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A failed ftell gives -1, which sizes the buffer to 0 here and fails the check below. An
    // empty file succeeds with no bytes.
    bytes.resize(size > 0 ? size_t(size) : 0);
    const bool ok = size >= 0 && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    return ok;
}

bool writeFile(const std::string& path, const unsigned char* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // Closing flushes buffered data, so a full disk may show up only here. The close comes first
    // in the expression so that it also happens after a short write.
    return std::fclose(f) == 0 && ok;
}

bool readRgbaPng(const std::string& path, Pixels& out) {
    std::vector<unsigned char> file;
    // 33 bytes are the 8-byte signature plus a complete IHDR chunk: 12 bytes of framing and 13 of
    // body. The fixed offsets read below depend on this.
    if (!readFile(path, file) || file.size() < 33 || std::memcmp(file.data(), png::kSignature, 8) != 0) return false;
    const unsigned char* ihdr = file.data() + 16;
    const uint32_t w = png::readBE32(ihdr), h = png::readBE32(ihdr + 4);
    if (ihdr[8] != 8 || ihdr[9] != 6 || ihdr[12] != 0 || w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    std::vector<unsigned char> idat;
    for (size_t pos = 8; pos + 12 <= file.size();) {
        const uint32_t length = png::readBE32(file.data() + pos);
        // The loop condition keeps the subtraction from wrapping. The check keeps the body and its
        // CRC inside the file before anything is copied.
        if (length > file.size() - pos - 12) return false;
        if (std::memcmp(file.data() + pos + 4, "IDAT", 4) == 0)
            idat.insert(idat.end(), file.data() + pos + 8, file.data() + pos + 8 + length);
        pos += size_t(length) + 12;
    }
    // Each filtered row carries one leading filter byte: a 2 x 3 image inflates to (8 + 1) * 3 =
    // 27 bytes.
    const size_t rowBytes = size_t(w) * 4, filtered = (rowBytes + 1) * h;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[filtered]);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    // With a null size pointer, libdeflate succeeds only if the output fills the buffer exactly,
    // so a short image is rejected before unfiltering.
    const bool ok = libdeflate_zlib_decompress(inflater, idat.data(), idat.size(), pixels.get(), filtered,
                                               nullptr) == LIBDEFLATE_SUCCESS &&
                    png::unfilterRows(pixels.get(), rowBytes, h, 4);
    libdeflate_free_decompressor(inflater);
    if (!ok) return false;
    out.rgba = std::move(pixels);
    out.width = int(w);
    out.height = int(h);
    return true;
}

void cutFrame(const Pixels& texture, const SheetFrame& frame, std::vector<unsigned char>& out) {
    const int w = frame.width(), h = frame.height(), b = frame.border;
    // Only the trimmed border is cleared; the rest is written below.
    out.resize(size_t(w) * h * 4);
    const size_t rowBytes = size_t(w) * 4, borderBytes = size_t(b) * 4;
    // A reused buffer still holds the previous frame, as resize doesn't clear existing bytes. With
    // w = 6, h = 5 and b = 1, rows 0 and 4 are cleared whole, and rows 1 to 3 lose their first and
    // last 4 bytes.
    if (b > 0) {
        std::memset(out.data(), 0, rowBytes * b);
        std::memset(out.data() + rowBytes * (h - b), 0, rowBytes * b);
        for (int y = b; y < h - b; ++y) {
            std::memset(out.data() + rowBytes * y, 0, borderBytes);
            std::memset(out.data() + rowBytes * (y + 1) - borderBytes, 0, borderBytes);
        }
    }
    const Frame& r = frame.rect;
    const size_t texStride = size_t(texture.width) * 4;
    for (int y = 0; y < h - 2 * b; ++y) {
        unsigned char* dst = out.data() + (size_t(y + b) * w + b) * 4;
        if (!frame.rotated) {
            std::memcpy(dst, texture.rgba.get() + size_t(r.y + y) * texStride + size_t(r.x) * 4, size_t(r.w) * 4);
            continue;
        }
        // Stored turned a quarter clockwise: upright row y is texture column r.x + r.w - 1 - y.
        const unsigned char* src = texture.rgba.get() + size_t(r.y) * texStride + size_t(r.x + r.w - 1 - y) * 4;
        // Walks down that column, one texture row per output pixel. With r.x = 10 and r.w = 3,
        // upright rows 0, 1 and 2 read columns 12, 11 and 10.
        for (int x = 0; x < r.h; ++x, src += texStride) std::memcpy(dst + size_t(x) * 4, src, 4);
    }
}

std::string DeflateChoice::label() const {
    return std::string(library == kIsal ? "ISA-L" : "libdeflate") + " level " + std::to_string(level) +
           (upFilter ? ", Up filter" : ", no filter") +
           (fixedCodesBelow ? ", fixed codes below " + std::to_string(fixedCodesBelow) + " bytes" : "");
}

PngWriter::PngWriter(DeflateChoice choice) : _choice(choice) {
    if (choice.library == DeflateChoice::kIsal) {
        _isal.reset(new isal_zstream);
        // Each level's default size, as the engine's writer takes it; level 0 needs none.
        const size_t levelBuffer[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                      ISAL_DEF_LVL3_DEFAULT};
        _isalLevelBuffer.resize(levelBuffer[std::min(std::max(choice.level, 0), 3)]);
    } else {
        _libdeflate = libdeflate_alloc_compressor(choice.level);
    }
}

PngWriter::~PngWriter() {
    if (_libdeflate) libdeflate_free_compressor(_libdeflate);
}

namespace {
// Framing adds 12 bytes: length, type and CRC. The length field counts the body alone, while the
// CRC covers type and body. `body` may be null when `length` is 0.
void appendChunk(std::vector<unsigned char>& png, const char* type, const unsigned char* body, size_t length) {
    const size_t at = png.size();
    png.resize(at + 12 + length);
    png::writeBE32(png.data() + at, uint32_t(length));
    std::memcpy(png.data() + at + 4, type, 4);
    if (length) std::memcpy(png.data() + at + 8, body, length);
    png::writeBE32(png.data() + at + 8 + length, png::chunkCrc(png.data() + at + 4, length + 4));
}
}  // namespace

bool PngWriter::encode(const unsigned char* rgba, int width, int height, std::vector<unsigned char>& out) {
    const size_t stride = size_t(width) * 4, row = stride + 1;
    // ISA-L takes the rows a cache-sized buffer at a time, filtered just before.
    const size_t rowsPerBuffer = _libdeflate ? size_t(height) : std::max<size_t>(1, (256u << 10) / row);
    // At width 240 a row takes 961 bytes, so 272 rows fit in 256 KiB; a 100-row image allocates
    // only 100. A row wider than the buffer still goes through by itself.
    const size_t bufferRows = std::min<size_t>(rowsPerBuffer, size_t(height));
    _filtered.resize(row * bufferRows);
    auto filterRows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const unsigned char* src = rgba + stride * y;
            unsigned char* dst = _filtered.data() + row * size_t(y - y0);
            if (_choice.upFilter) {
                dst[0] = png::kUp;
                if (y == 0) std::memcpy(dst + 1, src, stride);
                // Row 0 has no row above and is copied unchanged; testing `y` stops the loop from
                // reading before the image. Differences wrap modulo 256, so 3 - 5 is stored as
                // 254. The row above comes from the source pixels, so a buffer boundary doesn't
                // matter.
                for (size_t i = 0; y && i < stride; ++i)
                    dst[i + 1] = static_cast<unsigned char>(src[i] - src[i - stride]);
            } else {
                png::packRow(src, size_t(width), 4, dst);
            }
        }
    };
    size_t deflated = 0;
    if (_libdeflate) {
        filterRows(0, height);
        _deflated.resize(libdeflate_zlib_compress_bound(_libdeflate, _filtered.size()));
        deflated = libdeflate_zlib_compress(_libdeflate, _filtered.data(), _filtered.size(), _deflated.data(),
                                            _deflated.size());
    } else {
        const size_t all = row * size_t(height);
        // Leaves room for data that doesn't compress: 96,100 filtered bytes get 98,625. If even
        // that runs out, the checks below fail the encode.
        _deflated.resize(all + all / 64 + 1024);
        isal_zstream& zs = *_isal;
        // Resets the stream for each image, so the wrapper, level and buffer have to be set again
        // after it.
        isal_deflate_init(&zs);
        zs.gzip_flag = IGZIP_ZLIB;
        // The comparison is strict, so the default threshold of 0 never selects fixed codes.
        if (all < _choice.fixedCodesBelow) {
            zs.level = 0;
            isal_deflate_set_hufftables(&zs, nullptr, IGZIP_HUFFTABLE_STATIC);
        } else {
            zs.level = uint32_t(_choice.level);
            zs.level_buf = _isalLevelBuffer.empty() ? nullptr : _isalLevelBuffer.data();
            zs.level_buf_size = uint32_t(_isalLevelBuffer.size());
        }
        zs.next_out = _deflated.data();
        zs.avail_out = uint32_t(_deflated.size());
        for (int y0 = 0; y0 < height; y0 += int(rowsPerBuffer)) {
            const int y1 = int(std::min<size_t>(size_t(height), size_t(y0) + rowsPerBuffer));
            filterRows(y0, y1);
            zs.next_in = _filtered.data();
            zs.avail_in = uint32_t(row * size_t(y1 - y0));
            // Set only for the last batch, which lets ISA-L finish the stream. With 300 rows and
            // 272 per buffer, the batches are 0 to 271 and 272 to 299.
            zs.end_of_stream = y1 == height;
            // The next batch overwrites `_filtered`, so all of this input must be consumed first.
            if (isal_deflate(&zs) != COMP_OK || zs.avail_in != 0) return false;
        }
        // An unfinished stream leaves `deflated` at 0, the same value libdeflate returns on
        // failure, so one test covers both. `out` is still untouched at that point.
        if (zs.internal_state.state == ZSTATE_END) deflated = zs.total_out;
    }
    if (deflated == 0) return false;
    out.assign(png::kSignature, png::kSignature + 8);
    unsigned char ihdr[13] = {};
    png::writeBE32(ihdr, uint32_t(width));
    png::writeBE32(ihdr + 4, uint32_t(height));
    // Eight bits per channel, colour type 6 (RGBA). The remaining zeros mean deflate, the standard
    // filters and no interlacing, as `readRgbaPng` expects.
    ihdr[8] = 8;
    ihdr[9] = 6;
    appendChunk(out, "IHDR", ihdr, sizeof ihdr);
    appendChunk(out, "IDAT", _deflated.data(), deflated);
    appendChunk(out, "IEND", nullptr, 0);
    return true;
}

}  // namespace bench
