#pragma once
// The CPU raster: indexed, textured and tinted triangles drawn into a RenderTarget with
// straight-alpha source-over blending, nearest sampling at pixel centres and a top-left
// fill rule. Axis-aligned, unscaled quads at whole pixels take a row-copy path that
// gives the same pixels as the triangle path.
#include <cstddef>
#include <cstdint>

#include "base/AffineTransform.h"
#include "renderer/TrianglesCommand.h"

namespace cocos2d {

class RenderTarget;

namespace raster {

// Texels to sample: RGBA8, straight alpha, first row = top.
struct Texels {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Vertex positions beyond this many pixels from the origin make a triangle be skipped,
// which keeps the fixed-point edge arithmetic exact.
constexpr float kMaxCoordinate = 1048576.f;

// Draws the triangles listed by `indices` (three per triangle; a trailing partial one
// and indices past `vertexCount` are ignored). `transform` maps vertex positions into the
// target's pixels (origin bottom-left). Without texels the vertex colour is filled;
// samples outside the texels are left undrawn.
void drawTriangles(RenderTarget& target, const Texels* texels, const V2F_C4B_T2F* vertices,
                   size_t vertexCount, const uint16_t* indices, size_t indexCount,
                   const AffineTransform& transform);

}  // namespace raster
}  // namespace cocos2d
