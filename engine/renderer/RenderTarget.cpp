#include "renderer/RenderTarget.h"

namespace cocos2d {

void RenderTarget::resize(int width, int height) {
    _width = width > 0 ? width : 0;
    _height = height > 0 ? height : 0;
    _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
}

void RenderTarget::clear(const Color4B& color) {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = color.r;
        _pixels[i + 1] = color.g;
        _pixels[i + 2] = color.b;
        _pixels[i + 3] = color.a;
    }
}

}  // namespace cocos2d
