/*
 * Decodes a still WebP image into RGBA8 through libwebp. The header is read first, and animation,
 * empty sizes and sizes refused by checkDimensions are turned away before the pixel buffer is
 * allocated. `out` is written once decoding has succeeded, so a failure leaves it untouched and
 * puts the cause in `reason`.
 */
#include "renderer/codecs/WebpCodec.h"

#include <webp/decode.h>

namespace cocos2d {
namespace codecs {
namespace {

std::string statusReason(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_NOT_ENOUGH_DATA: return "truncated WebP data";
        case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported WebP feature";
        case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
        default: return "corrupt WebP data";
    }
}

}  // namespace

bool decodeWebp(const unsigned char* data, size_t len, long long maxPixels, DecodedImage& out,
                std::string& reason) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(data, len, &features);
    if (status != VP8_STATUS_OK) {
        reason = statusReason(status);
        return false;
    }
    if (features.has_animation) {
        reason = "animated WebP is not supported";
        return false;
    }
    if (features.width <= 0 || features.height <= 0) {
        reason = "image has zero width or height";
        return false;
    }
    reason = checkDimensions(uint64_t(features.width), uint64_t(features.height), maxPixels);
    if (!reason.empty()) return false;

    // Four bytes per pixel with no row padding: a 10x5 image has a stride of 40 and a 200-byte
    // buffer. The size check above has to run before this product is formed.
    const int stride = features.width * 4;
    PixelBuffer pixels(size_t(stride) * features.height);
    if (!WebPDecodeRGBAInto(data, len, pixels.data(), pixels.size(), stride)) {
        reason = "truncated or corrupt WebP data";
        return false;
    }
    out.rgba = std::move(pixels);
    out.width = features.width;
    out.height = features.height;
    out.hasAlpha = features.has_alpha != 0;
    return true;
}

}  // namespace codecs
}  // namespace cocos2d
