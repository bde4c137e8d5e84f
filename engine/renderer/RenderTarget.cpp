#include "renderer/RenderTarget.h"

#include <cstring>

namespace cocos2d {

void RenderTarget::resize(int width, int height) {
    const int w = width > 0 ? width : 0, h = height > 0 ? height : 0;
    // calloc: a large target's pages come from the system already cleared, so nothing is
    // written until the first drawing touches them.
    _pixels = codecs::PixelBuffer(static_cast<size_t>(w) * h * 4, codecs::PixelBuffer::Fill::kZeros);
    _width = w;
    _height = h;
    _untouched = true;
}

void RenderTarget::clear(const Color4B& color) {
    uint8_t* p = _pixels.data();
    const size_t n = _pixels.size();
    if (color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0) {
        if (n) std::memset(p, 0, n);
        _untouched = true;
        return;
    }
    _untouched = false;
    for (size_t i = 0; i < n; i += 4) {
        p[i] = color.r;
        p[i + 1] = color.g;
        p[i + 2] = color.b;
        p[i + 3] = color.a;
    }
}

}  // namespace cocos2d
