#include "renderer/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Channel.h"
#include "renderer/RenderTarget.h"

namespace cocos2d {
namespace raster {
namespace {

// Positions are snapped to 1/256 pixel so that edge functions are exact integers: two
// triangles sharing an edge then agree on every pixel centre.
constexpr int kSubBits = 8;
constexpr int64_t kOne = int64_t(1) << kSubBits;
constexpr int64_t kHalf = kOne / 2;
// Texel coordinates that land on a texel boundary resolve to the upper texel however the
// interpolation rounded; centres of whole-pixel mappings sit half a texel away from it.
constexpr double kSampleBias = 1e-6;

struct FixedVertex {
    int64_t x = 0, y = 0;
    float u = 0.f, v = 0.f;
    Color4B colour;
    bool valid = false;
};

inline int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

inline bool isWhite(const Color4B& c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// Source-over, straight alpha. A transparent destination or an opaque source takes the
// source as it is, so copies stay bit-exact (RGB of transparent texels included). The
// destination is tested first: on a fresh target it always holds, so it predicts well.
inline void blendOver(uint8_t* d, const uint8_t* s) {
    const unsigned sa = s[3];
    if (d[3] == 0 || sa == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (sa == 0) return;
    const unsigned ws = sa * 255, wd = unsigned(d[3]) * (255 - sa), out = ws + wd;
    for (int k = 0; k < 3; ++k) d[k] = uint8_t((s[k] * ws + d[k] * wd + out / 2) / out);
    d[3] = uint8_t(divide255(out));
}

inline void tintTexel(const uint8_t* t, const Color4B& c, uint8_t* out) {
    out[0] = multiplyChannels(t[0], c.r);
    out[1] = multiplyChannels(t[1], c.g);
    out[2] = multiplyChannels(t[2], c.b);
    out[3] = multiplyChannels(t[3], c.a);
}

bool isTransparent(const uint8_t* dst, int64_t n) {
    unsigned alpha = 0;
    for (int64_t i = 0; i < n; ++i) alpha |= dst[i * 4 + 3];
    return alpha == 0;
}

// n pixels: the destination advances one pixel, the source `srcStep` bytes.
// `ontoClear`: the destination is known to be transparent.
void blendSpan(uint8_t* dst, const uint8_t* src, ptrdiff_t srcStep, int64_t n, const Color4B& tint, bool ontoClear) {
    if (isWhite(tint)) {
        // Onto clear pixels (a frame being cut out) the span is a plain copy. Reading a fresh
        // target first would also fault its pages in twice, once to read and once to write.
        if (ontoClear || isTransparent(dst, n)) {
            if (srcStep == 4) {
                std::memcpy(dst, src, size_t(n) * 4);
            } else {
                for (int64_t i = 0; i < n; ++i, dst += 4, src += srcStep) std::memcpy(dst, src, 4);
            }
            return;
        }
        for (int64_t i = 0; i < n; ++i, dst += 4, src += srcStep) blendOver(dst, src);
        return;
    }
    uint8_t s[4];
    for (int64_t i = 0; i < n; ++i, dst += 4, src += srcStep) {
        tintTexel(src, tint, s);
        blendOver(dst, s);
    }
}

void fillSpan(uint8_t* dst, int64_t n, const Color4B& colour) {
    const uint8_t s[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int64_t i = 0; i < n; ++i, dst += 4) blendOver(dst, s);
}

// A quad covering pixels [x0,x1) x [y0,y1) whose texels follow the pixels one to one:
// the texel of pixel (x0+i, y0+j) is base + i*stepX + j*stepY.
struct AxisQuad {
    int64_t x0, y0, x1, y1;
    int64_t baseU, baseV;
    int stepUx, stepVx, stepUy, stepVy;
    Color4B colour;
};

// Corner index of a one-bit corner mask.
int cornerOfBit(unsigned bit) { return bit == 1u ? 0 : bit == 2u ? 1 : bit == 4u ? 2 : 3; }

bool isWholeTexel(float f) { return std::fabs(f) <= kMaxCoordinate && std::floor(f) == f; }

// delta / length as -1, 0 or 1; false for any other ratio.
bool unitRatio(float delta, float length, int& step) {
    if (delta == 0.f) step = 0;
    else if (delta == length) step = 1;
    else if (delta == -length) step = -1;
    else return false;
    return true;
}

// Two triangles that together tile an axis-aligned rectangle with whole-pixel corners,
// one colour, and (when textured) a mapping that is a 0/90-degree turn or a mirror of it.
bool detectAxisQuad(const FixedVertex* const tri[6], bool textured, AxisQuad& q) {
    int64_t minX = tri[0]->x, maxX = minX, minY = tri[0]->y, maxY = minY;
    for (int k = 0; k < 6; ++k) {
        if ((tri[k]->x & (kOne - 1)) || (tri[k]->y & (kOne - 1))) return false;
        minX = std::min(minX, tri[k]->x);
        maxX = std::max(maxX, tri[k]->x);
        minY = std::min(minY, tri[k]->y);
        maxY = std::max(maxY, tri[k]->y);
    }
    if (minX == maxX || minY == maxY) return false;
    const FixedVertex* corner[4] = {nullptr, nullptr, nullptr, nullptr};
    unsigned masks[2] = {0, 0};
    for (int k = 0; k < 6; ++k) {
        const FixedVertex& v = *tri[k];
        if ((v.x != minX && v.x != maxX) || (v.y != minY && v.y != maxY)) return false;
        const int c = (v.x == maxX ? 1 : 0) + (v.y == maxY ? 2 : 0);
        masks[k / 3] |= 1u << c;
        if (!corner[c]) {
            corner[c] = &v;
        } else if (corner[c]->u != v.u || corner[c]->v != v.v || corner[c]->colour != v.colour) {
            return false;
        }
    }
    // Each triangle leaves out one corner; the two left out must be diagonally opposite.
    const unsigned missA = ~masks[0] & 15u, missB = ~masks[1] & 15u;
    const bool single = (missA & (missA - 1)) == 0 && (missB & (missB - 1)) == 0;
    if (!single || missA == 0 || missB == 0) return false;
    if (cornerOfBit(missA) != 3 - cornerOfBit(missB)) return false;
    for (int c = 1; c < 4; ++c)
        if (corner[c]->colour != corner[0]->colour) return false;

    q.x0 = minX >> kSubBits;
    q.y0 = minY >> kSubBits;
    q.x1 = maxX >> kSubBits;
    q.y1 = maxY >> kSubBits;
    q.colour = corner[0]->colour;
    if (!textured) return true;

    const FixedVertex &c00 = *corner[0], &c10 = *corner[1], &c01 = *corner[2], &c11 = *corner[3];
    if (!isWholeTexel(c00.u) || !isWholeTexel(c00.v)) return false;
    const float w = float(q.x1 - q.x0), h = float(q.y1 - q.y0);
    const float dux = c10.u - c00.u, dvx = c10.v - c00.v, duy = c01.u - c00.u, dvy = c01.v - c00.v;
    if (c11.u != c00.u + dux + duy || c11.v != c00.v + dvx + dvy) return false;
    if (!unitRatio(dux, w, q.stepUx) || !unitRatio(dvx, w, q.stepVx) || !unitRatio(duy, h, q.stepUy) ||
        !unitRatio(dvy, h, q.stepVy))
        return false;
    // One axis of the texture per axis of the target.
    if ((q.stepUx != 0) == (q.stepUy != 0) || (q.stepVx != 0) == (q.stepVy != 0) ||
        (q.stepUx != 0) == (q.stepVx != 0))
        return false;
    // A centre half a texel inside a corner floors to the corner's texel, or the one
    // before it where the mapping runs backwards.
    q.baseU = int64_t(c00.u) - ((q.stepUx < 0 || q.stepUy < 0) ? 1 : 0);
    q.baseV = int64_t(c00.v) - ((q.stepVx < 0 || q.stepVy < 0) ? 1 : 0);
    return true;
}

// Narrows [lo, hi) to the i for which base + i*step lies in [0, size).
void clipToTexels(int64_t base, int step, int size, int64_t& lo, int64_t& hi) {
    if (step == 0) {
        if (base < 0 || base >= size) hi = lo;
    } else if (step > 0) {
        lo = std::max(lo, -base);
        hi = std::min(hi, size - base);
    } else {
        lo = std::max(lo, base - size + 1);
        hi = std::min(hi, base + 1);
    }
}

void drawAxisQuad(RenderTarget& target, const Texels* tex, const AxisQuad& q) {
    const int64_t xa = std::max<int64_t>(q.x0, 0), xb = std::min<int64_t>(q.x1, target.width());
    const int64_t ya = std::max<int64_t>(q.y0, 0), yb = std::min<int64_t>(q.y1, target.height());
    if (xa >= xb || ya >= yb) return;
    if (!tex) {
        for (int64_t y = ya; y < yb; ++y) fillSpan(target.pixelAt(int(xa), int(y)), xb - xa, q.colour);
        return;
    }
    if (!tex->pixels || tex->width <= 0 || tex->height <= 0) return;
    const ptrdiff_t rowBytes = ptrdiff_t(tex->width) * 4;
    const ptrdiff_t srcStep = q.stepVx * rowBytes + q.stepUx * 4;
    // The quad covers each pixel once, so the whole quad lands on clear pixels.
    const bool ontoClear = target.isUntouched();
    for (int64_t y = ya; y < yb; ++y) {
        const int64_t j = y - q.y0;
        const int64_t u = q.baseU + j * q.stepUy, v = q.baseV + j * q.stepVy;
        int64_t lo = xa - q.x0, hi = xb - q.x0;
        clipToTexels(u, q.stepUx, tex->width, lo, hi);
        clipToTexels(v, q.stepVx, tex->height, lo, hi);
        if (lo >= hi) continue;
        const uint8_t* src = tex->pixels + (v + lo * q.stepVx) * rowBytes + (u + lo * q.stepUx) * 4;
        blendSpan(target.pixelAt(int(q.x0 + lo), int(y)), src, srcStep, hi - lo, q.colour, ontoClear);
    }
}

// Edge p->q of a counter-clockwise triangle (y up): positive on the inside. Pixel centres
// exactly on a left or top edge belong to the triangle, those on the others do not.
struct Edge {
    int64_t dx, dy, ox, oy, bias;
    Edge(const FixedVertex& p, const FixedVertex& q)
        : dx(q.x - p.x), dy(q.y - p.y), ox(p.x), oy(p.y), bias((dy < 0 || (dy == 0 && dx < 0)) ? 0 : 1) {}
    int64_t at(int64_t sx, int64_t sy) const { return dx * (sy - oy) - dy * (sx - ox); }
};

// Narrows [lo, hi] to the steps i where start + i*step >= bias; false when none is left.
bool narrowToInside(int64_t start, int64_t step, int64_t bias, int64_t& lo, int64_t& hi) {
    if (step > 0) lo = std::max(lo, ceilDiv(bias - start, step));
    else if (step < 0) hi = std::min(hi, floorDiv(start - bias, -step));
    else if (start < bias) return false;
    return lo <= hi;
}

// The texel under (u, v), or null outside the texture.
inline const uint8_t* texelAt(const Texels& tex, double u, double v) {
    if (!(u >= 0.0 && u < tex.width && v >= 0.0 && v < tex.height)) return nullptr;
    return tex.pixels + (size_t(v) * size_t(tex.width) + size_t(u)) * 4;
}

// n pixels sampled at (u, v), (u + du, v + dv), ... with one tint.
void sampleSpan(uint8_t* dst, int64_t n, const Texels& tex, double u, double v, double du, double dv,
                const Color4B& tint) {
    const bool white = isWhite(tint);
    for (int64_t i = 0; i < n; ++i, dst += 4, u += du, v += dv) {
        const uint8_t* texel = texelAt(tex, u, v);
        if (!texel) continue;
        if (white) {
            blendOver(dst, texel);
        } else {
            uint8_t s[4];
            tintTexel(texel, tint, s);
            blendOver(dst, s);
        }
    }
}

inline uint8_t channel(double value) {
    const long r = std::lround(value);
    return uint8_t(r < 0 ? 0 : (r > 255 ? 255 : r));
}

void drawTriangle(RenderTarget& target, const Texels* tex, const FixedVertex& a, FixedVertex b,
                  FixedVertex c) {
    int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const int64_t px0 = std::max<int64_t>(ceilDiv(std::min({a.x, b.x, c.x}) - kHalf, kOne), 0);
    const int64_t px1 = std::min<int64_t>(floorDiv(std::max({a.x, b.x, c.x}) - kHalf, kOne), target.width() - 1);
    const int64_t py0 = std::max<int64_t>(ceilDiv(std::min({a.y, b.y, c.y}) - kHalf, kOne), 0);
    const int64_t py1 = std::min<int64_t>(floorDiv(std::max({a.y, b.y, c.y}) - kHalf, kOne), target.height() - 1);
    if (px0 > px1 || py0 > py1) return;
    if (tex && (!tex->pixels || tex->width <= 0 || tex->height <= 0)) return;

    const Edge e0(b, c), e1(c, a), e2(a, b);  // e_k weighs vertex k
    const int64_t step0 = -e0.dy * kOne, step1 = -e1.dy * kOne, step2 = -e2.dy * kOne;
    const bool flat = a.colour == b.colour && b.colour == c.colour;
    const double inv = 1.0 / double(area);
    for (int64_t py = py0; py <= py1; ++py) {
        const int64_t sy = py * kOne + kHalf, sx = px0 * kOne + kHalf;
        const int64_t start0 = e0.at(sx, sy), start1 = e1.at(sx, sy), start2 = e2.at(sx, sy);
        int64_t lo = 0, hi = px1 - px0;
        if (!narrowToInside(start0, step0, e0.bias, lo, hi) || !narrowToInside(start1, step1, e1.bias, lo, hi) ||
            !narrowToInside(start2, step2, e2.bias, lo, hi))
            continue;
        int64_t w0 = start0 + lo * step0, w1 = start1 + lo * step1, w2 = start2 + lo * step2;
        uint8_t* dst = target.pixelAt(int(px0 + lo), int(py));
        const int64_t n = hi - lo + 1;
        if (tex && flat) {
            // Texel coordinates step linearly along the row; the span start is exact.
            double u = (double(w0) * a.u + double(w1) * b.u + double(w2) * c.u) * inv + kSampleBias;
            double v = (double(w0) * a.v + double(w1) * b.v + double(w2) * c.v) * inv + kSampleBias;
            const double du = (double(step0) * a.u + double(step1) * b.u + double(step2) * c.u) * inv;
            const double dv = (double(step0) * a.v + double(step1) * b.v + double(step2) * c.v) * inv;
            sampleSpan(dst, n, *tex, u, v, du, dv, a.colour);
            continue;
        }
        for (int64_t i = 0; i < n; ++i, dst += 4, w0 += step0, w1 += step1, w2 += step2) {
            const double l0 = double(w0) * inv, l1 = double(w1) * inv, l2 = double(w2) * inv;
            Color4B colour = a.colour;
            if (!flat) {
                colour = Color4B(channel(l0 * a.colour.r + l1 * b.colour.r + l2 * c.colour.r),
                                 channel(l0 * a.colour.g + l1 * b.colour.g + l2 * c.colour.g),
                                 channel(l0 * a.colour.b + l1 * b.colour.b + l2 * c.colour.b),
                                 channel(l0 * a.colour.a + l1 * b.colour.a + l2 * c.colour.a));
            }
            if (!tex) {
                const uint8_t s[4] = {colour.r, colour.g, colour.b, colour.a};
                blendOver(dst, s);
                continue;
            }
            const double u = l0 * a.u + l1 * b.u + l2 * c.u + kSampleBias;
            const double v = l0 * a.v + l1 * b.v + l2 * c.v + kSampleBias;
            const uint8_t* texel = texelAt(*tex, u, v);
            if (!texel) continue;
            uint8_t s[4];
            tintTexel(texel, colour, s);
            blendOver(dst, s);
        }
    }
}

bool toFixed(const Vec2& p, FixedVertex& out) {
    // The comparisons also reject NaN.
    if (!(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate)) return false;
    out.x = std::llround(double(p.x) * kOne);
    out.y = std::llround(double(p.y) * kOne);
    return true;
}

}  // namespace

void drawTriangles(RenderTarget& target, const Texels* texels, const V2F_C4B_T2F* vertices,
                   size_t vertexCount, const uint16_t* indices, size_t indexCount,
                   const AffineTransform& transform) {
    if (!vertices || !indices || target.width() <= 0 || target.height() <= 0) return;
    std::vector<FixedVertex> fixed(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        FixedVertex& f = fixed[i];
        f.valid = toFixed(transform.apply(vertices[i].vertices), f);
        f.u = vertices[i].texCoords.x;
        f.v = vertices[i].texCoords.y;
        f.colour = vertices[i].colors;
    }
    auto vertexOf = [&](size_t slot) -> const FixedVertex* {
        const uint16_t i = indices[slot];
        return i < vertexCount && fixed[i].valid ? &fixed[i] : nullptr;
    };
    const size_t triangles = indexCount / 3;
    for (size_t t = 0; t < triangles;) {
        const FixedVertex* tri[6] = {};
        const size_t corners = t + 1 < triangles ? 6 : 3;
        bool whole = true;
        for (size_t k = 0; k < corners; ++k) {
            tri[k] = vertexOf(t * 3 + k);
            if (!tri[k]) whole = false;
        }
        AxisQuad quad;
        if (corners == 6 && whole && detectAxisQuad(tri, texels != nullptr, quad)) {
            drawAxisQuad(target, texels, quad);
            t += 2;
            continue;
        }
        if (tri[0] && tri[1] && tri[2]) drawTriangle(target, texels, *tri[0], *tri[1], *tri[2]);
        ++t;
    }
}

}  // namespace raster
}  // namespace cocos2d
