#include "base/Channel.h"
#include "renderer/codecs/JpegCodec.h"

#include <turbojpeg.h>

#include <memory>

namespace cocos2d {
namespace codecs {
namespace {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// Sprites have hard coloured edges that chroma subsampling would smear.
constexpr int kSubsampling = TJSAMP_444;

}  // namespace

bool decodeJpeg(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
                std::string& reason) {
    TjHandle tj(tjInitDecompress());
    if (!tj) {
        reason = "out of memory";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(len), &width, &height,
                            &subsampling, &colorspace) != 0) {
        reason = std::string("corrupt JPEG header (") + tjGetErrorStr2(tj.get()) + ")";
        return false;
    }
    if (width <= 0 || height <= 0) {
        reason = "corrupt JPEG header (no image size)";
        return false;
    }
    reason = checkDimensions(uint64_t(width), uint64_t(height), maxPixels);
    if (!reason.empty()) return false;

    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    PixelBuffer pixels(size_t(width) * height * 4);
    // A warning means missing or damaged data: the rest would be guessed, so stop there.
    // LIMITSCANS refuses progressive files built to take minutes to decode.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(tj.get(), data, static_cast<unsigned long>(len), pixels.data(), width,
                      width * 4, height, cmyk ? TJPF_CMYK : TJPF_RGBA, flags) != 0) {
        reason = std::string("truncated or corrupt JPEG data (") + tjGetErrorStr2(tj.get()) + ")";
        return false;
    }
    if (cmyk) {
        // libjpeg hands CMYK over inverted (as Adobe writes it): 255 means no ink.
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const unsigned k = pixels[i + 3];
            pixels[i] = multiplyChannels(pixels[i], k);
            pixels[i + 1] = multiplyChannels(pixels[i + 1], k);
            pixels[i + 2] = multiplyChannels(pixels[i + 2], k);
            pixels[i + 3] = 255;
        }
    }
    out.rgba = std::move(pixels);
    out.width = width;
    out.height = height;
    out.hasAlpha = false;
    return true;
}

bool encodeJpeg(const unsigned char* rgba, int width, int height, int quality,
                std::vector<unsigned char>& out, std::string& reason) {
    out.clear();
    if (!rgba || width <= 0 || height <= 0) {
        reason = "image is empty";
        return false;
    }
    // A compressor and its output buffer cost more to set up than a small frame to encode:
    // both are kept for the next image, the buffer only while it is small.
    constexpr unsigned long kKeptBuffer = 8u << 20;
    thread_local TjHandle tj(tjInitCompress());
    thread_local std::vector<unsigned char> kept;
    if (!tj) {
        reason = "out of memory";
        return false;
    }
    unsigned long capacity = tjBufSize(width, height, kSubsampling);
    if (capacity == static_cast<unsigned long>(-1)) {
        reason = "image too large for JPEG";
        return false;
    }
    std::vector<unsigned char> own;
    std::vector<unsigned char>& buffer = capacity <= kKeptBuffer ? kept : own;
    if (buffer.size() < capacity) buffer.resize(capacity);
    unsigned char* target = buffer.data();
    unsigned long size = capacity;
    if (tjCompress2(tj.get(), rgba, width, width * 4, height, TJPF_RGBX, &target, &size,
                    kSubsampling, quality, TJFLAG_NOREALLOC) != 0) {
        reason = std::string("JPEG encoder error (") + tjGetErrorStr2(tj.get()) + ")";
        return false;
    }
    out.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

}  // namespace codecs
}  // namespace cocos2d
