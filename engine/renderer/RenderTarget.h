#pragma once
// A CPU pixel buffer that the raster draws into: RGBA8, straight alpha, first row = top.
// World coordinates have their origin at the bottom-left corner, one unit per pixel.
// A target may defer its drawing: it keeps what was drawn and runs it when its pixels are
// read, so a target that is drawn once and read once (a frame on its way to a file) holds
// no pixels of its own while it waits, and its memory is the reader's to let go.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Types.h"
#include "renderer/codecs/PixelBuffer.h"

namespace cocos2d {

class Texture2D;
struct V2F_C4B_T2F;

class RenderTarget {
public:
    RenderTarget();
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(RenderTarget&&) noexcept;
    RenderTarget& operator=(RenderTarget&&) noexcept;

    // Fully transparent afterwards.
    void resize(int width, int height);
    void clear(const Color4B& color);
    int width() const { return _width; }
    int height() const { return _height; }

    // From now on drawing is kept and run when the pixels are read; what sharePixels() hands
    // out is then not kept by the target (reading again runs the drawing again). Write access
    // through pixels() ends the deferring.
    void deferDrawing();

    // Source-over drawing of indexed triangles (see raster::drawTriangles); a deferring target
    // keeps a share of the texture's pixels as they are now.
    void drawTriangles(const Texture2D* texture, const std::vector<V2F_C4B_T2F>& vertices,
                       const std::vector<uint16_t>& indices, const AffineTransform& transform);

    // Write access: the target no longer counts as untouched.
    uint8_t* pixels();
    const uint8_t* pixels() const;
    // Fully transparent since it was sized or cleared to transparent, and not written to since:
    // drawing onto it needs no look at what is there.
    bool isUntouched() const;
    // The pixels as they are now, without a copy: later drawing into the target leaves them
    // as they were.
    codecs::PixelBuffer sharePixels() const;
    // The pixel whose lower-left corner is at world (x, y).
    uint8_t* pixelAt(int x, int y) { return pixels() + (static_cast<size_t>(_height - 1 - y) * _width + x) * 4; }

private:
    struct Deferred;
    // The kept drawing run onto fresh pixels.
    codecs::PixelBuffer replay() const;

    int _width = 0;
    int _height = 0;
    // Deferred targets: a cache of the replayed drawing, kept while nothing new is drawn.
    mutable codecs::PixelBuffer _pixels;
    bool _untouched = true;
    std::unique_ptr<Deferred> _deferred;
};

}  // namespace cocos2d
