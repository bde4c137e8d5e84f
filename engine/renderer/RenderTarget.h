#pragma once
// A CPU pixel buffer that the raster draws into: RGBA8, straight alpha, first row = top.
// World coordinates have their origin at the bottom-left corner, one unit per pixel.
#include <cstddef>
#include <cstdint>

#include "base/Types.h"
#include "renderer/codecs/PixelBuffer.h"

namespace cocos2d {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height) { resize(width, height); }

    // Fully transparent afterwards.
    void resize(int width, int height);
    void clear(const Color4B& color);
    int width() const { return _width; }
    int height() const { return _height; }
    // Write access: the target no longer counts as untouched.
    uint8_t* pixels() {
        _untouched = false;
        return _pixels.data();
    }
    const uint8_t* pixels() const { return _pixels.data(); }
    // Fully transparent since it was sized or cleared to transparent, and not written to since:
    // drawing onto it needs no look at what is there.
    bool isUntouched() const { return _untouched; }
    // The pixels as they are now, without a copy: later drawing into the target leaves them
    // as they were.
    codecs::PixelBuffer sharePixels() const { return _pixels.share(); }
    // The pixel whose lower-left corner is at world (x, y).
    uint8_t* pixelAt(int x, int y) { return pixels() + (static_cast<size_t>(_height - 1 - y) * _width + x) * 4; }

private:
    int _width = 0;
    int _height = 0;
    codecs::PixelBuffer _pixels;
    bool _untouched = true;
};

}  // namespace cocos2d
