/*
 * Holds a target's pixels or, while it defers, a list of draws that become pixels on demand. An
 * immediate target sends each draw straight to the raster, which writes into _pixels through
 * pixelAt(). A deferring one records draws in Deferred, and a read has replay() run them in order
 * on a separate canvas. A const read keeps that result in _pixels until the next draw, clear,
 * resize or share, so code that changes the recorded state must also drop this cache.
 */
#include "renderer/RenderTarget.h"

#include <cstring>
#include <utility>

#include "renderer/Raster.h"
#include "renderer/ReusedPixels.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {

const Color4B kTransparent(0, 0, 0, 0);

void fill(codecs::PixelBuffer& pixels, const Color4B& color) {
    uint8_t* p = pixels.data();
    for (size_t i = 0, n = pixels.size(); i < n; i += 4) {
        p[i] = color.r;
        p[i + 1] = color.g;
        p[i + 2] = color.b;
        p[i + 3] = color.a;
    }
}

void draw(RenderTarget& target, const raster::Texels* texels, const std::vector<V2F_C4B_T2F>& vertices,
          const std::vector<uint16_t>& indices, const AffineTransform& transform) {
    raster::drawTriangles(target, texels, vertices.data(), vertices.size(), indices.data(), indices.size(), transform);
}

}  // namespace

struct RenderTarget::Deferred {
    struct Draw {
        // Kept apart from texels because the raster treats the cases differently: a null Texels
        // pointer fills with the vertex colour, while Texels with null pixels or no size draw
        // nothing.
        bool textured = false;
        codecs::PixelBuffer texels;
        int texWidth = 0;
        int texHeight = 0;
        std::vector<V2F_C4B_T2F> vertices;
        std::vector<uint16_t> indices;
        AffineTransform transform;
    };
    codecs::PixelBuffer start;  // the pixels the target held when it began to defer, if any
    Color4B base = kTransparent;  // the colour of the last clear
    std::vector<Draw> draws;
    bool cached = false;  // _pixels hold the replayed drawing

    void restart(const Color4B& colour) {
        start = codecs::PixelBuffer();
        base = colour;
        draws.clear();
        cached = false;
    }
};


RenderTarget::RenderTarget() = default;
RenderTarget::RenderTarget(int width, int height) { resize(width, height); }
// Defaulted here, where Deferred is a complete type, as the unique_ptr needs that to delete it.
RenderTarget::~RenderTarget() = default;
RenderTarget::RenderTarget(RenderTarget&&) noexcept = default;
RenderTarget& RenderTarget::operator=(RenderTarget&&) noexcept = default;

void RenderTarget::resize(int width, int height) {
    const int w = width > 0 ? width : 0, h = height > 0 ? height : 0;
    _width = w;
    _height = h;
    _untouched = true;
    if (_deferred) {
        _pixels = codecs::PixelBuffer();
        _deferred->restart(kTransparent);
        return;
    }
    // Large blocks come from the system already cleared, so nothing is written until the
    // first drawing touches them.
    _pixels = codecs::PixelBuffer(static_cast<size_t>(w) * h * 4, codecs::PixelBuffer::Fill::kZeros);
}

void RenderTarget::clear(const Color4B& color) {
    if (_deferred) {
        _pixels = codecs::PixelBuffer();
        _deferred->restart(color);
        return;
    }
    // Clearing to transparent makes even a drawn-on target count as untouched again, which lets
    // the raster copy a quad without reading the destination.
    _untouched = color == kTransparent;
    if (_untouched) {
        if (!_pixels.empty()) std::memset(_pixels.data(), 0, _pixels.size());
        return;
    }
    fill(_pixels, color);
}

void RenderTarget::deferDrawing() {
    if (_deferred) return;
    _deferred = std::make_unique<Deferred>();
    // An untouched target gives its pixels up, since replay() takes an empty start to mean zeros;
    // a target cleared to a colour passes them on.
    if (!_untouched) _deferred->start = std::move(_pixels);
    _pixels = codecs::PixelBuffer();
}

void RenderTarget::drawTriangles(const Texture2D* texture, const std::vector<V2F_C4B_T2F>& vertices,
                                 const std::vector<uint16_t>& indices, const AffineTransform& transform) {
    if (_deferred) {
        Deferred::Draw kept;
        if (texture) {
            kept.textured = true;
            kept.texels = texture->sharePixels();
            kept.texWidth = texture->getPixelsWide();
            kept.texHeight = texture->getPixelsHigh();
        }
        kept.vertices = vertices;
        kept.indices = indices;
        kept.transform = transform;
        _deferred->draws.push_back(std::move(kept));
        _pixels = codecs::PixelBuffer();
        _deferred->cached = false;
        return;
    }
    raster::Texels texels;
    if (texture) texels = {texture->getPixels(), texture->getPixelsWide(), texture->getPixelsHigh()};
    draw(*this, texture ? &texels : nullptr, vertices, indices, transform);
}

codecs::PixelBuffer RenderTarget::replay() const {
    const Deferred& d = *_deferred;
    const size_t bytes = static_cast<size_t>(_width) * _height * 4;
    RenderTarget canvas;
    canvas._width = _width;
    canvas._height = _height;
    if (!d.start.empty()) {
        canvas._pixels = codecs::PixelBuffer(d.start.data(), bytes);
        canvas._untouched = false;
    } else {
        // The canvas still counts as untouched here, so a first untinted quad can be copied in;
        // clear() below ends that when the base has a colour.
        canvas._pixels = codecs::PixelBuffer(ReusedPixels::zeros(bytes), bytes);
        if (d.base != kTransparent) canvas.clear(d.base);
    }
    for (const Deferred::Draw& kept : d.draws) {
        const raster::Texels texels{kept.texels.data(), kept.texWidth, kept.texHeight};
        draw(canvas, kept.textured ? &texels : nullptr, kept.vertices, kept.indices, kept.transform);
    }
    // A member of a local is not moved implicitly on return, hence the explicit move.
    return std::move(canvas._pixels);
}

uint8_t* RenderTarget::pixels() {
    if (_deferred) {
        // Must come before the reset, as replay() reads _deferred. Ending the deferral keeps the
        // caller's writes from being replaced by a later replay.
        if (!_deferred->cached) _pixels = replay();
        _deferred.reset();
    }
    _untouched = false;
    return _pixels.data();
}

const uint8_t* RenderTarget::pixels() const {
    if (_deferred && !_deferred->cached) {
        _pixels = replay();
        _deferred->cached = true;
    }
    return _pixels.data();
}

bool RenderTarget::isUntouched() const {
    if (_deferred) return _deferred->start.empty() && _deferred->draws.empty() && _deferred->base == kTransparent;
    return _untouched;
}

codecs::PixelBuffer RenderTarget::sharePixels() const {
    if (!_deferred) return _pixels.share();
    if (!_deferred->cached) return replay();
    // The cached pixels are moved out, not shared, so the target keeps no hold on them. With
    // cached still true, the next read would return the emptied _pixels.
    _deferred->cached = false;
    return std::move(_pixels);
}

}  // namespace cocos2d
