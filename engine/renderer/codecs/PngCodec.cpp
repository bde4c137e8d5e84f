/*
 * Decodes PNG files to RGBA8 through libspng, and encodes RGBA8 pixels as RGB or RGBA files
 * through libspng or libpng, as the settings choose. decodePng checks the header against the pixel
 * limit and the file length before it allocates the pixels, and fills out only on success.
 * encodePng validates the input and picks the encoder. libpng reports errors by longjmp, so its
 * callbacks and LibpngState are shaped to carry a message across the jump.
 */
#include "renderer/codecs/PngCodec.h"

#include <png.h>
#include <spng.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace cocos2d {
namespace codecs {

// The settings' filter bits go unconverted to either library, so they need the same values in
// both.
static_assert(PngEncoderSettings::kNone == PNG_FILTER_NONE &&
                  PngEncoderSettings::kPaeth == PNG_FILTER_PAETH &&
                  int(PngEncoderSettings::kAll) == int(SPNG_FILTER_CHOICE_ALL),
              "filter bits must match both libraries");

// bench/bench_png.cpp, 1500 sprite frames: level 4 without filtering encodes ~3.6x faster
// than level 6 with adaptive filtering, for 4% more bytes (flat sprite areas gain little
// from filters). libpng with the same setting ties; libspng is the decoder already.
PngEncoderSettings defaultPngEncoderSettings() {
    PngEncoderSettings s;
    s.library = PngEncoderSettings::Library::Spng;
    s.level = 4;
    s.filters = PngEncoderSettings::kNone;
    s.strategy = 0;
    return s;
}

namespace {

using SpngCtx = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// Ancillary chunks (text, ICC profiles) are never needed; this caps what they may cost.
constexpr size_t kChunkLimit = 16u << 20;
// Deflate compresses at most about 1032:1, so a file shorter than this fraction of
// its raw image size cannot be complete.
constexpr uint64_t kMaxDeflateRatio = 1032;

std::string spngReason(int rc) {
    if (rc == SPNG_IO_EOF) return "truncated PNG data";
    return std::string("corrupt PNG data (") + spng_strerror(rc) + ")";
}

// Samples per pixel as stored in the file, so a palette pixel counts as one. The default covers
// truecolour with alpha.
int channelsOf(uint8_t colorType) {
    switch (colorType) {
        case SPNG_COLOR_TYPE_GRAYSCALE: return 1;
        case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
        case SPNG_COLOR_TYPE_INDEXED: return 1;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
        default: return 4;
    }
}

}  // namespace

bool decodePng(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
               std::string& error) {
    SpngCtx ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkLimit);
    int rc = spng_set_png_buffer(ctx.get(), data, len);
    spng_ihdr ihdr{};
    if (rc == 0) rc = spng_get_ihdr(ctx.get(), &ihdr);
    if (rc != 0) {
        error = spngReason(rc);
        return false;
    }
    error = checkDimensions(ihdr.width, ihdr.height, maxPixels);
    if (!error.empty()) return false;

    // The pixel bits rounded up to whole bytes, plus the row's filter byte. Five pixels of 4-bit
    // palette take (20 + 7) / 8 + 1 = 4 bytes; 100 pixels of 8-bit RGB take 301.
    const uint64_t rowBytes =
        (uint64_t(ihdr.width) * channelsOf(ihdr.color_type) * ihdr.bit_depth + 7) / 8 + 1;
    // A 100x100 RGB image unpacks to 30100 bytes, so a file of 29 bytes (29928 at most) is
    // refused.
    if (rowBytes * ihdr.height > uint64_t(len) * kMaxDeflateRatio) {
        error = "truncated PNG data";
        return false;
    }
    size_t size = 0;
    rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    // The library's size must match the four bytes per pixel that DecodedImage promises. A
    // mismatch with rc at 0 is reported as an overflow, since rc would name no error.
    if (rc != 0 || size != size_t(ihdr.width) * ihdr.height * 4) {
        error = spngReason(rc ? rc : SPNG_EOVERFLOW);
        return false;
    }
    PixelBuffer pixels(size);
    rc = spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc != 0) {
        error = spngReason(rc);
        return false;
    }
    spng_trns trns{};
    // Bit 4 is set in the two colour types with an alpha channel, 4 and 6. Other types have alpha
    // when the file carries a tRNS chunk, for which the call returns 0.
    out.hasAlpha = (ihdr.color_type & 4) != 0 || spng_get_trns(ctx.get(), &trns) == 0;
    out.width = static_cast<int>(ihdr.width);
    out.height = static_cast<int>(ihdr.height);
    out.rgba = std::move(pixels);
    return true;
}

namespace {

bool encodeWithSpng(const unsigned char* rgba, int width, int height, bool withAlpha,
                    const PngEncoderSettings& settings, std::vector<unsigned char>& out,
                    std::string& error) {
    SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    spng_ctx* c = ctx.get();
    // Each later step runs only while rc is 0, so the first failure survives to the error text.
    int rc = spng_set_option(c, SPNG_ENCODE_TO_BUFFER, 1);
    if (rc == 0) rc = spng_set_option(c, SPNG_IMG_COMPRESSION_LEVEL, settings.level);
    if (rc == 0) rc = spng_set_option(c, SPNG_IMG_COMPRESSION_STRATEGY, settings.strategy);
    if (rc == 0) rc = spng_set_option(c, SPNG_FILTER_CHOICE, settings.filters);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = withAlpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    if (rc == 0) rc = spng_set_ihdr(c, &ihdr);
    const size_t stride = size_t(width) * 4;
    if (rc == 0 && withAlpha) {
        rc = spng_encode_image(c, rgba, stride * height, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    } else if (rc == 0) {
        // Rows are narrowed to RGB one at a time rather than copying the whole image.
        rc = spng_encode_image(c, nullptr, 0, SPNG_FMT_PNG,
                               SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
        std::vector<unsigned char> row(size_t(width) * 3);
        for (int y = 0; rc == 0 && y < height; ++y) {
            const unsigned char* src = rgba + stride * y;
            for (int x = 0; x < width; ++x) {
                row[x * 3] = src[x * 4];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4 + 2];
            }
            rc = spng_encode_row(c, row.data(), row.size());
        }
        // The last row returns SPNG_EOI instead of 0, which means success here: three rows give 0,
        // 0, SPNG_EOI.
        if (rc == SPNG_EOI) rc = 0;
    }
    size_t size = 0;
    void* png = rc == 0 ? spng_get_png_buffer(c, &size, &rc) : nullptr;
    if (!png) {
        error = std::string("PNG encoder error (") + spng_strerror(rc) + ")";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(png);
    out.assign(bytes, bytes + size);
    std::free(png);
    return true;
}

// Reaches the callbacks through libpng's error and io pointers. The message is a plain array, so a
// longjmp skips no destructor; the vector belongs to encodePng's caller.
struct LibpngState {
    std::vector<unsigned char>* out;
    char message[160];
};

// Must not return: libpng relies on its error handler to leave. The text is copied first, cut to
// 159 characters, since the jump abandons the frames that may hold it.
void libpngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<LibpngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Replaces the default handler, which prints to stderr.
void libpngWarning(png_structp, png_const_charp) {}

// An exception must not pass through libpng's C frames, so a failed insert becomes a png_error,
// which jumps back to encodeWithLibpng.
void libpngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* state = static_cast<LibpngState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        state->out->insert(state->out->end(), data, data + size);
    } catch (...) {
        failed = true;
    }
    // Jumping out of a catch block would skip the exception's cleanup.
    if (failed) png_error(png, "out of memory");
}

// Memory needs no flushing, but with a null callback libpng would install its default, which
// treats the io pointer as a FILE.
void libpngFlush(png_structp) {}

// No object with a destructor may live in this frame: libpng leaves it by longjmp.
bool encodeWithLibpng(const unsigned char* rgba, int width, int height, bool withAlpha,
                      const PngEncoderSettings& settings, LibpngState& state) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, libpngError, libpngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(state.message, sizeof state.message, "out of memory");
        return false;
    }
    // Errors in the calls below come back here with a nonzero value. png and info are not changed
    // after this point, so both can still be used after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, libpngWrite, libpngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, settings.level);
    png_set_compression_strategy(png, settings.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    png_write_info(png, info);
    // Has to follow png_write_info, which sets the input layout to the header's three channels.
    if (!withAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // strips the 4th byte
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgba + stride * y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodePng(const unsigned char* rgba, int width, int height, bool withAlpha,
               const PngEncoderSettings& settings, std::vector<unsigned char>& out,
               std::string& error) {
    out.clear();
    if (!rgba || width <= 0 || height <= 0) {
        error = "image is empty";
        return false;
    }
    if (settings.library == PngEncoderSettings::Library::Spng)
        return encodeWithSpng(rgba, width, height, withAlpha, settings, out, error);
    LibpngState state{&out, {}};
    if (encodeWithLibpng(rgba, width, height, withAlpha, settings, state)) return true;
    error = std::string("PNG encoder error (") + state.message + ")";
    // libpng may have written part of the file before it failed.
    out.clear();
    return false;
}

}  // namespace codecs
}  // namespace cocos2d
