/*
 * Fills a texture with RGBA8 pixels, either copied from a caller's buffer or moved out of a
 * decoded image. Each init path goes through checkData before it touches a member, so refused
 * input leaves the earlier pixels and size in place. The size is written after the pixels, once
 * nothing more can fail.
 */
#include "renderer/Texture2D.h"

#include <new>

#include "base/Log.h"
#include "renderer/Image.h"

namespace cocos2d {

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(Image* image) {
    if (!image || !image->getData()) {
        log("Texture2D: cannot use the image: it is empty");
        return false;
    }
    return initWithData(image->getData(), image->getDataLen(), image->getWidth(), image->getHeight());
}

bool Texture2D::initWithImageTakingPixels(Image* image) {
    if (!image || !image->getData()) {
        log("Texture2D: cannot use the image: it is empty");
        return false;
    }
    // Read before takeData, which leaves the image empty.
    const int width = image->getWidth(), height = image->getHeight();
    if (!checkData(image->getData(), image->getDataLen(), width, height)) return false;
    _pixels = image->takeData();
    _width = width;
    _height = height;
    return true;
}

bool Texture2D::checkData(const unsigned char* rgba, size_t len, int width, int height) {
    // Bounding each side first keeps the product from overflowing.
    if (width <= 0 || height <= 0 || width > Image::kMaxPixels || height > Image::kMaxPixels ||
        static_cast<long long>(width) * height > Image::kMaxPixels) {
        log("Texture2D: cannot use data of %dx%d: size out of range", width, height);
        return false;
    }
    // Four bytes per pixel: 2x3 needs 24. A longer buffer passes, a shorter one is refused.
    const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (!rgba || len < need) {
        log("Texture2D: cannot use data of %dx%d: %zu bytes given, %zu needed", width, height,
            rgba ? len : size_t(0), need);
        return false;
    }
    return true;
}

bool Texture2D::initWithData(const unsigned char* rgba, size_t len, int width, int height) {
    if (!checkData(rgba, len, width, height)) return false;
    try {
        // The copy is built before the old buffer is let go, so running out of memory keeps the
        // old pixels. Bytes past the needed length are not copied.
        _pixels = codecs::PixelBuffer(rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    } catch (const std::bad_alloc&) {
        log("Texture2D: cannot use data of %dx%d: out of memory", width, height);
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

}  // namespace cocos2d
