#pragma once
// A CPU pixel buffer that the raster draws into: RGBA8, straight alpha, first row = top.
// World coordinates have their origin at the bottom-left corner, one unit per pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Types.h"

namespace cocos2d {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height) { resize(width, height); }

    void resize(int width, int height);
    void clear(const Color4B& color);
    int width() const { return _width; }
    int height() const { return _height; }
    uint8_t* pixels() { return _pixels.data(); }
    const uint8_t* pixels() const { return _pixels.data(); }
    // The pixel whose lower-left corner is at world (x, y).
    uint8_t* pixelAt(int x, int y) { return _pixels.data() + (static_cast<size_t>(_height - 1 - y) * _width + x) * 4; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace cocos2d
