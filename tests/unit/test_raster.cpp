// The CPU raster: exact quad copies, blending, the fill rule, clipping, sampling, and the
// command that feeds it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "renderer/Raster.h"
#include "renderer/RenderTarget.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"

using namespace cocos2d;

namespace {

using Bytes = std::vector<uint8_t>;

// Deterministic texels of every kind: opaque, translucent and fully transparent, the
// transparent ones with RGB that an exact copy must keep. RGB is never zero.
Bytes noiseTexels(int w, int h, uint32_t seed) {
    // A xorshift generator turns the seed into one 32-bit number per texel, so the seed must not
    // be zero: zero would stay zero. The nonzero RGB sets a copied transparent texel apart from an
    // untouched pixel, which reads (0, 0, 0, 0).
    Bytes out(size_t(w) * h * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        out[i] = uint8_t(1 + seed % 255);
        out[i + 1] = uint8_t(1 + (seed >> 8) % 255);
        out[i + 2] = uint8_t(1 + (seed >> 16) % 255);
        // Bits 24 and up choose the kind. A translucent alpha comes from the top six bits, 0 to
        // 63, and so lies between 1 and 64.
        const unsigned kind = (seed >> 24) % 3;
        out[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + (seed >> 26) % 254);
    }
    return out;
}

Color4B pixel(RenderTarget& t, int x, int y) {
    const uint8_t* p = t.pixelAt(x, y);
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Row v counts down from the texture's top. Nothing is bounds-checked here, so callers test u and
// v first where a region can leave the texture.
Color4B texel(const Bytes& texels, int width, int u, int v) {
    const uint8_t* p = texels.data() + (size_t(v) * width + u) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

struct Mesh {
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
};

// A w x h quad in content space with its lower-left corner at the origin, showing the
// texture region at (rx, ry) (stored turned clockwise when `rotated`), as a sprite does.
Mesh quadMesh(float w, float h, float rx, float ry, bool rotated, Color4B colour = Color4B::WHITE) {
    // Vertices run lower left, lower right, upper left, upper right, while v grows downwards. For
    // 13 x 9 at (5, 3), the upright lower-left corner shows (5, 12). Rotated, it shows (5, 3), and
    // the region is 9 wide and 13 tall because local x runs along v.
    Vec2 uv[4];
    if (rotated) {
        uv[0] = Vec2(rx, ry), uv[1] = Vec2(rx, ry + w), uv[2] = Vec2(rx + h, ry), uv[3] = Vec2(rx + h, ry + w);
    } else {
        uv[0] = Vec2(rx, ry + h), uv[1] = Vec2(rx + w, ry + h), uv[2] = Vec2(rx, ry), uv[3] = Vec2(rx + w, ry);
    }
    const Vec2 pos[4] = {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)};
    Mesh m;
    for (int k = 0; k < 4; ++k) m.vertices.push_back({pos[k], colour, uv[k]});
    m.indices = {0, 1, 2, 2, 1, 3};
    return m;
}

// The same two triangles with a degenerate one between them, so that they are drawn one
// by one instead of as a quad.
Mesh asSeparateTriangles(Mesh m) {
    m.indices = {m.indices[0], m.indices[1], m.indices[2], 0, 0, 0, m.indices[3], m.indices[4], m.indices[5]};
    return m;
}

void draw(RenderTarget& target, const raster::Texels* texels, const Mesh& m, const AffineTransform& t) {
    raster::drawTriangles(target, texels, m.vertices.data(), m.vertices.size(), m.indices.data(),
                          m.indices.size(), t);
}

enum class Under { Outside, Texel, Unsure };

// What a w x h quad drawn through `t` shows at target pixel (x, y), found by mapping the
// pixel centre back into the quad: outside it, a texel (u, v), or too close to a texel
// boundary for this float arithmetic to tell.
Under texelUnder(const AffineTransform& t, int w, int h, int rx, int ry, bool rotated, int x, int y, int& u,
                 int& v) {
    // In the quad's own space one unit is one texel, whatever the transform, so flooring the local
    // position gives the cell's column and row.
    const Vec2 local = t.inverse().apply(Vec2(x + 0.5f, y + 0.5f));
    auto nearGrid = [](float f) { return std::fabs(f - std::round(f)) < 1e-3f; };
    // w and h are whole numbers, so this also catches points close to the quad's outer edges,
    // before the inside test has to decide them.
    if (nearGrid(local.x) || nearGrid(local.y)) return Under::Unsure;
    if (!(local.x > 0 && local.x < w && local.y > 0 && local.y < h)) return Under::Outside;
    const int i = int(std::floor(local.x)), j = int(std::floor(local.y));
    // For a 13 x 9 quad at (5, 3), the local cell (0, 0) is texel (5, 11) upright and (5, 3)
    // rotated, matching the corners that quadMesh sets. u and v are written on this path alone, so
    // callers must not read them after another answer.
    u = rotated ? rx + j : rx + i;
    v = rotated ? ry + i : ry + h - 1 - j;
    return Under::Texel;
}

constexpr int kTexW = 32, kTexH = 24;

struct ExactCase {
    const char* name;
    bool rotated;
    AffineTransform transform;
};

TEST(Raster, WholePixelQuadsCopyTexelsExactlyOnBothPaths) {
    const Bytes tex = noiseTexels(kTexW, kTexH, 7);
    const raster::Texels texels{tex.data(), kTexW, kTexH};
    const int w = 13, h = 9, rx = 5, ry = 3;
    // These transforms keep the whole quad inside the 40 x 32 target, so the full 117 pixels can
    // be demanded. Mirroring reverses the winding, and such triangles must be drawn too.
    const ExactCase cases[] = {
        {"upright", false, AffineTransform::translation(3, 5)},
        {"rotated frame", true, AffineTransform::translation(7, 2)},
        {"quarter turn", false, AffineTransform::translation(20, 20) * AffineTransform::rotation(90)},
        {"half turn of a rotated frame", true, AffineTransform::translation(30, 25) * AffineTransform::rotation(180)},
        {"three-quarter turn", true, AffineTransform::translation(12, 3) * AffineTransform::rotation(270)},
        {"mirrored", false, AffineTransform::translation(25, 3) * AffineTransform::scale(-1, 1)},
    };
    for (const ExactCase& c : cases) {
        const Mesh quad = quadMesh(w, h, rx, ry, c.rotated);
        for (const Mesh& mesh : {quad, asSeparateTriangles(quad)}) {
            RenderTarget target(40, 32);
            draw(target, &texels, mesh, c.transform);
            int drawn = 0, wrong = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 40; ++x) {
                    int u, v;
                    const Under under = texelUnder(c.transform, w, h, rx, ry, c.rotated, x, y, u, v);
                    ASSERT_NE(under, Under::Unsure);  // whole-pixel mappings hit texel centres
                    const bool inside = under == Under::Texel;
                    const Color4B want = inside ? texel(tex, kTexW, u, v) : Color4B(0, 0, 0, 0);
                    drawn += inside;
                    wrong += pixel(target, x, y) != want;
                }
            }
            // drawn counts the pixels where a texel is expected, not those painted, so this
            // confirms that the expectation itself covers the quad; wrong then judges the raster.
            EXPECT_EQ(drawn, w * h) << c.name;
            EXPECT_EQ(wrong, 0) << c.name << (mesh.indices.size() == 6 ? " (quad)" : " (triangles)");
        }
    }
}

struct BlendCase {
    const char* name;
    Color4B destination;
    Color4B source;  // a texel, or the fill colour when there is no texture
    Color4B tint;
    bool textured;
    Color4B expected;
};

// Expected colours use straight alpha. Half red over half green has alpha 128 + 128 * 127 / 255,
// about 192; red is 255 * 128 / 191.75, about 170, and green 255 * 63.75 / 191.75, about 85.
TEST(Raster, SourceOverBlendingWithTint) {
    // A tint multiplies per channel before blending: 200 * 128 / 255 gives 100, and an opaque
    // texel under tint alpha 128 blends like the half-red one. Over zero destination alpha the
    // tinted source is expected as it stands, even the RGB of a transparent texel.
    const BlendCase cases[] = {
        {"half red over opaque blue", {0, 0, 255, 255}, {255, 0, 0, 128}, Color4B::WHITE, true, {128, 0, 127, 255}},
        {"half red over half green", {0, 255, 0, 128}, {255, 0, 0, 128}, Color4B::WHITE, true, {170, 85, 0, 192}},
        {"transparent texel keeps its RGB on a clear target", {0, 0, 0, 0}, {10, 20, 30, 0}, Color4B::WHITE, true,
         {10, 20, 30, 0}},
        {"transparent texel leaves a painted pixel", {9, 9, 9, 200}, {10, 20, 30, 0}, Color4B::WHITE, true,
         {9, 9, 9, 200}},
        {"opaque texel replaces", {9, 9, 9, 200}, {1, 2, 3, 255}, Color4B::WHITE, true, {1, 2, 3, 255}},
        {"translucent texel on a clear target is copied", {50, 60, 70, 0}, {1, 2, 3, 77}, Color4B::WHITE, true,
         {1, 2, 3, 77}},
        {"colour tint", {0, 0, 0, 0}, {200, 100, 50, 255}, {128, 255, 0, 255}, true, {100, 100, 0, 255}},
        {"opacity tint on a clear target", {0, 0, 0, 0}, {200, 100, 50, 255}, {255, 255, 255, 128}, true,
         {200, 100, 50, 128}},
        {"opacity tint over opaque blue", {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 255, 255, 128}, true,
         {128, 0, 127, 255}},
        {"solid fill", {0, 0, 255, 255}, {255, 0, 0, 128}, Color4B::WHITE, false, {128, 0, 127, 255}},
    };
    for (const BlendCase& c : cases) {
        for (bool triangles : {false, true}) {
            RenderTarget target(1, 1);
            target.clear(c.destination);
            const Bytes tex = {c.source.r, c.source.g, c.source.b, c.source.a};
            const raster::Texels texels{tex.data(), 1, 1};
            // Without a texture the vertex colour is the source itself, so the tint column plays
            // no part in the solid fill.
            const Mesh quad = quadMesh(1, 1, 0, 0, false, c.textured ? c.tint : c.source);
            draw(target, c.textured ? &texels : nullptr, triangles ? asSeparateTriangles(quad) : quad,
                 AffineTransform::IDENTITY);
            EXPECT_EQ(pixel(target, 0, 0), c.expected) << c.name << (triangles ? " (triangles)" : " (quad)");
        }
    }
}

// A fresh target is copied onto without a look at its pixels; what the first drawing put
// there must still be blended under the second.
TEST(Raster, SecondQuadOnAFreshTargetBlendsOverTheFirst) {
    for (bool cleared : {false, true}) {
        RenderTarget target(1, 1);
        if (cleared) target.clear(Color4B(0, 0, 0, 0));
        const Bytes blue = {0, 0, 255, 255}, halfRed = {255, 0, 0, 128};
        const raster::Texels under{blue.data(), 1, 1}, over{halfRed.data(), 1, 1};
        draw(target, &under, quadMesh(1, 1, 0, 0, false), AffineTransform::IDENTITY);
        draw(target, &over, quadMesh(1, 1, 0, 0, false), AffineTransform::IDENTITY);
        // Blending gives 128 red and 127 blue at full alpha; a second plain copy would leave (255,
        // 0, 0, 128).
        EXPECT_EQ(pixel(target, 0, 0), Color4B(128, 0, 127, 255)) << (cleared ? "cleared" : "new");
    }
}

struct CoverageCase {
    const char* name;
    Mesh mesh;
    // 1: the pixel centre is inside the shape, 0: outside, -1: too close to an edge to say.
    std::function<int(double, double)> inside;
};

// A convex polygon (counter-clockwise) as a coverage predicate with a margin.
std::function<int(double, double)> convex(std::vector<Vec2> poly) {
    return [poly](double x, double y) {
        double nearest = 1e9;
        for (size_t k = 0; k < poly.size(); ++k) {
            const Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
            const double ex = b.x - a.x, ey = b.y - a.y;
            // The cross product divided by the edge length is the signed distance to the edge's
            // line, positive on its left. For the edge (0, 0) to (4, 0), the point (1, 2) gives 4
            // * 2 / 4 = 2. The smallest distance decides. Clockwise corners would turn the signs
            // round, and two equal neighbours would divide by zero.
            nearest = std::min(nearest, (ex * (y - a.y) - ey * (x - a.x)) / std::hypot(ex, ey));
        }
        return std::fabs(nearest) < 1e-3 ? -1 : nearest > 0 ? 1 : 0;
    };
}

Mesh solidMesh(const std::vector<Vec2>& points, std::vector<uint16_t> indices) {
    Mesh m;
    // One half-transparent layer on a clear target leaves alpha 128, which lets the coverage test
    // tell one layer from two.
    for (const Vec2& p : points) m.vertices.push_back({p, Color4B(255, 0, 0, 128), Vec2()});
    m.indices = std::move(indices);
    return m;
}

std::vector<CoverageCase> coverageCases() {
    std::vector<CoverageCase> cases;
    {  // a 17 x 11 rectangle turned by 30 degrees about a point off the pixel grid
        const AffineTransform t = AffineTransform::translation(20.3f, 15.7f) * AffineTransform::rotation(30);
        // The corners follow quadMesh's vertex order to fit the same index list, whereas convex
        // needs them in order round the outline, hence 0, 1, 3, 2 there.
        std::vector<Vec2> corners = {t.apply({-8.5f, -5.5f}), t.apply({8.5f, -5.5f}), t.apply({-8.5f, 5.5f}),
                                     t.apply({8.5f, 5.5f})};
        // Clockwise rotation keeps the winding: BL, BR, TR, TL is counter-clockwise.
        cases.push_back({"turned rectangle", solidMesh(corners, {0, 1, 2, 2, 1, 3}),
                         convex({corners[0], corners[1], corners[3], corners[2]})});
    }
    {  // a fan of 9 triangles, wound one way and then the other
        // Point 0 is the hub, and the 9 rim points follow 40 degrees apart. Rising angles place
        // them counter-clockwise, as convex requires.
        std::vector<Vec2> points = {Vec2(16.25f, 16.75f)};
        std::vector<Vec2> rim;
        for (int k = 0; k < 9; ++k) {
            const double a = 0.3 + k * 2 * 3.14159265358979 / 9;
            rim.push_back(Vec2(float(16.25 + 12 * std::cos(a)), float(16.75 + 12 * std::sin(a))));
        }
        points.insert(points.end(), rim.begin(), rim.end());
        std::vector<uint16_t> ccw, cw;
        for (uint16_t k = 0; k < 9; ++k) {
            // The modulo closes the fan: k = 8 gives 1, the first rim point.
            const uint16_t next = uint16_t(1 + (k + 1) % 9);
            ccw.insert(ccw.end(), {0, uint16_t(1 + k), next});
            cw.insert(cw.end(), {0, next, uint16_t(1 + k)});
        }
        cases.push_back({"fan", solidMesh(points, ccw), convex(rim)});
        cases.push_back({"clockwise fan", solidMesh(points, cw), convex(rim)});
    }
    {  // a grid whose edges run through pixel centres; both diagonals
        // The 36 points run from 2.5 to 12.5 in steps of 2. Pixel centres also end in .5, so an
        // inner grid line such as x = 4.5 passes exactly through a column of them, and each centre
        // must go to just one of the neighbouring triangles.
        std::vector<Vec2> points;
        for (int j = 0; j <= 5; ++j)
            for (int i = 0; i <= 5; ++i) points.push_back(Vec2(2.5f + 2 * i, 2.5f + 2 * j));
        std::vector<uint16_t> idx;
        for (int j = 0; j < 5; ++j) {
            for (int i = 0; i < 5; ++i) {
                // a is the cell's lower-left point, b the one to its right, c the one above and d
                // the far corner: cell (1, 0) has 1, 2, 7 and 8. Cells with an odd i + j split
                // along a to d, the others along b to c.
                const uint16_t a = uint16_t(j * 6 + i), b = uint16_t(a + 1), c = uint16_t(a + 6), d = uint16_t(a + 7);
                if ((i + j) % 2) idx.insert(idx.end(), {a, b, d, a, d, c});
                else idx.insert(idx.end(), {a, b, c, c, b, d});
            }
        }
        // Left and top outer edges belong to the shape, right and bottom ones do not.
        cases.push_back({"grid through pixel centres", solidMesh(points, idx), [](double x, double y) {
                             return x >= 2.5 && x < 12.5 && y > 2.5 && y <= 12.5 ? 1 : 0;
                         }});
    }
    return cases;
}

TEST(Raster, TrianglesSharingEdgesCoverEachPixelOnce) {
    for (const CoverageCase& c : coverageCases()) {
        RenderTarget target(40, 40);
        draw(target, nullptr, c.mesh, AffineTransform::IDENTITY);
        int twice = 0, gaps = 0, spills = 0, covered = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const uint8_t a = pixel(target, x, y).a;
                twice += a != 0 && a != 128;  // a second half-alpha layer gives 192
                covered += a != 0;
                // An answer of -1 counts as neither gap nor spill, but the check for double
                // painting above still applies to that pixel.
                const int want = c.inside(x + 0.5, y + 0.5);
                gaps += want == 1 && a == 0;
                spills += want == 0 && a != 0;
            }
        }
        EXPECT_GT(covered, 50) << c.name;
        EXPECT_EQ(twice, 0) << c.name;
        EXPECT_EQ(gaps, 0) << c.name;
        EXPECT_EQ(spills, 0) << c.name;
    }
}

TEST(Raster, ClipsToTargetAndTexture) {
    const Bytes tex = noiseTexels(kTexW, kTexH, 99);
    const raster::Texels texels{tex.data(), kTexW, kTexH};
    struct Case {
        const char* name;
        int rx, ry;
        bool rotated;
        AffineTransform transform;
    };
    // Pixels mapped past the texture must stay unpainted, not repeat the edge texel. The region at
    // (26, 20) spans columns 26 to 38 and rows 20 to 28, of which 26 to 31 and 20 to 23 exist: 6 *
    // 4 = 24 pixels.
    const Case cases[] = {
        {"off the lower-left corner", 5, 3, false, AffineTransform::translation(-4, -3)},
        {"off the upper-right corner", 5, 3, true, AffineTransform::translation(33, 28)},
        {"region past the texture's right and bottom", 26, 20, false, AffineTransform::translation(10, 10)},
        {"region before the texture's left and top", -4, -5, true, AffineTransform::translation(10, 10)},
        {"turned, off the left edge", 5, 3, false,
         AffineTransform::translation(2, 15) * AffineTransform::rotation(25)},
        {"turned, region partly outside", 24, -3, true,
         AffineTransform::translation(20, 14) * AffineTransform::rotation(-40)},
    };
    const int w = 13, h = 9;
    for (const Case& c : cases) {
        RenderTarget target(40, 32);
        draw(target, &texels, quadMesh(w, h, c.rx, c.ry, c.rotated), c.transform);
        int wrong = 0, drawn = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 40; ++x) {
                int u, v;
                const Under under = texelUnder(c.transform, w, h, c.rx, c.ry, c.rotated, x, y, u, v);
                if (under == Under::Unsure) continue;
                // The order matters: u and v are read only after Texel is established, and texel
                // is called only within the texture's bounds.
                const bool inTexture = under == Under::Texel && u >= 0 && u < kTexW && v >= 0 && v < kTexH;
                const Color4B want = inTexture ? texel(tex, kTexW, u, v) : Color4B(0, 0, 0, 0);
                drawn += inTexture;
                wrong += pixel(target, x, y) != want;
            }
        }
        EXPECT_GT(drawn, 10) << c.name;
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(Raster, ScaledAndTurnedQuadsSampleTheNearestTexel) {
    // 2x2 blocks: a 4x4 checker of distinct colours.
    Bytes tex(16 * 4);
    for (int i = 0; i < 16; ++i) {
        tex[i * 4] = uint8_t(10 + i * 15), tex[i * 4 + 1] = uint8_t(200 - i * 10), tex[i * 4 + 2] = 7;
        tex[i * 4 + 3] = 255;
    }
    const raster::Texels texels{tex.data(), 4, 4};
    for (int s : {2, 3}) {
        RenderTarget target(20, 20);
        draw(target, &texels, quadMesh(4, 4, 0, 0, false),
             AffineTransform::translation(5, 5) * AffineTransform::scale(float(s), float(s)));
        int wrong = 0;
        // At scale 2, pixel (8, 5) maps to column (8 - 5) / 2 = 1 and row 3 - 0 = 3, the texture's
        // bottom row.
        for (int y = 5; y < 5 + 4 * s; ++y)
            for (int x = 5; x < 5 + 4 * s; ++x) wrong += pixel(target, x, y) != texel(tex, 4, (x - 5) / s, 3 - (y - 5) / s);
        EXPECT_EQ(wrong, 0) << "scale " << s;
        EXPECT_EQ(pixel(target, 4, 4).a, 0);
        EXPECT_EQ(pixel(target, 5 + 4 * s, 5 + 4 * s).a, 0);
    }

    // Four opaque quadrants turned by 30 degrees about the sprite's centre.
    Bytes quads(16 * 16 * 4);
    const Color4B colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int v = 0; v < 16; ++v)
        for (int u = 0; u < 16; ++u) {
            // Texel (3, 12) gets index 0 + 2 * 1 = 2, blue, which is drawn in the lower-left
            // quarter; centres below lists the quarters in this same order.
            const Color4B c = colours[(u / 8) + 2 * (v / 8)];
            uint8_t* p = quads.data() + (v * 16 + u) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    const raster::Texels quadrants{quads.data(), 16, 16};
    // The rightmost step applies first: the quad's centre goes to the origin, the quad is turned
    // there, then moved to (20, 20).
    const AffineTransform t = AffineTransform::translation(20, 20) * AffineTransform::rotation(30) *
                              AffineTransform::translation(-8, -8);
    RenderTarget target(40, 40);
    draw(target, &quadrants, quadMesh(16, 16, 0, 0, false), t);
    // Local quadrant centres: texel row v counts down from the top of the quad.
    const Vec2 centres[4] = {Vec2(4, 12), Vec2(12, 12), Vec2(4, 4), Vec2(12, 4)};
    for (int k = 0; k < 4; ++k) {
        // The sampled points are 4 units from the nearest quadrant border, so cutting them to a
        // whole pixel, less than one pixel off, cannot cross it.
        const Vec2 p = t.apply(centres[k]);
        EXPECT_EQ(pixel(target, int(p.x), int(p.y)), colours[k]) << "quadrant " << k;
    }
    int covered = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) covered += pixel(target, x, y).a != 0;
    // Turning keeps the area of 16 * 16 = 256, but the number of pixel centres inside varies a
    // little along slanted edges.
    EXPECT_NEAR(covered, 256, 16);
}

TEST(Raster, BadGeometryIsSkippedAndTheRestDrawn) {
    // The 14 indices make four triples with two left over. Only the first triple has usable
    // points: the others reach the NaN vertex, the one at 3e9, beyond a 32-bit int, and index 77
    // in a list of five.
    Mesh m = solidMesh({Vec2(0, 0), Vec2(4, 0), Vec2(0, 4), Vec2(std::numeric_limits<float>::quiet_NaN(), 1),
                        Vec2(3e9f, 0)},
                       {0, 1, 2, 0, 1, 3, 0, 1, 4, 0, 1, 77, 0, 1});  // NaN, far away, bad index, partial
    RenderTarget target(8, 8);
    draw(target, nullptr, m, AffineTransform::IDENTITY);
    int covered = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) covered += pixel(target, x, y).a != 0;
    // Centres such as (3.5, 0.5) lie exactly on the slanted edge x + y = 4. It is a right-hand
    // edge, so they stay unpainted.
    EXPECT_EQ(covered, 6);  // the first triangle alone: 3 + 2 + 1 pixel centres

    RenderTarget empty;
    draw(empty, nullptr, m, AffineTransform::IDENTITY);  // a zero-sized target is left alone
    // Unlike null texels, which select a plain fill with the vertex colours, this is a texture
    // without pixels.
    const raster::Texels none{nullptr, 0, 0};
    RenderTarget clear(8, 8);
    draw(clear, &none, quadMesh(4, 4, 0, 0, false), AffineTransform::IDENTITY);
    EXPECT_EQ(pixel(clear, 1, 1), Color4B(0, 0, 0, 0));  // no texels to read: nothing drawn
}

// Gives each test a 1 x 1 opaque red texture with a reference count of 1. Commands live inside the
// test bodies, so their references are gone before TearDown gives up the last one.
class TexturedCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const Bytes red = {255, 0, 0, 255};
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(red.data(), red.size(), 1, 1));
    }
    void TearDown() override { texture->release(); }
    Texture2D* texture = nullptr;
};

TEST_F(TexturedCommand, DrawsIntoTheCurrentTargetOnly) {
    const Mesh m = quadMesh(1, 1, 0, 0, false);
    Renderer renderer;
    TrianglesCommand cmd;
    // The translation puts the unit quad on pixel (1, 1) alone, so its diagonal neighbours must
    // stay clear.
    cmd.init(0, texture, m.vertices, m.indices, AffineTransform::translation(1, 1));
    renderer.addCommand(&cmd);
    renderer.render();  // no target at all: skipped

    RenderTarget frame(4, 4), offscreen(4, 4);
    renderer.setDefaultTarget(&frame);
    // The pushed target takes precedence over the default one, so the red pixel must land in
    // offscreen while frame stays clear.
    renderer.pushTarget(&offscreen);
    cmd.execute(renderer);
    EXPECT_EQ(pixel(offscreen, 1, 1), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(offscreen, 0, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(offscreen, 2, 2), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(frame, 1, 1), Color4B(0, 0, 0, 0));
}

TEST_F(TexturedCommand, RetainsItsTextureUntilReinitOrDestroyed) {
    const Mesh m = quadMesh(1, 1, 0, 0, false);
    {
        TrianglesCommand cmd;
        cmd.init(0, texture, m.vertices, m.indices, AffineTransform::IDENTITY);
        EXPECT_EQ(texture->getReferenceCount(), 2u);
        cmd.init(0, texture, m.vertices, m.indices, AffineTransform::IDENTITY);
        // Initialising again with the same texture must swap one reference for another; a count of
        // 3 would mean the old one leaked.
        EXPECT_EQ(texture->getReferenceCount(), 2u);
        cmd.init(0, nullptr, m.vertices, m.indices, AffineTransform::IDENTITY);
        EXPECT_EQ(texture->getReferenceCount(), 1u);
        // Taking the texture again gives the destructor a reference to drop; without this the
        // final count of 1 would hold already.
        cmd.init(0, texture, m.vertices, m.indices, AffineTransform::IDENTITY);
    }
    EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(TexturedCommand, KeepsCopiesOfItsVertices) {
    Mesh m = quadMesh(1, 1, 0, 0, false);
    TrianglesCommand cmd;
    cmd.init(0, texture, m.vertices, m.indices, AffineTransform::IDENTITY);
    // Emptying the mesh after init makes the drawing depend on what the command stored itself.
    m.vertices.clear();
    m.indices.clear();
    Renderer renderer;
    RenderTarget frame(2, 2);
    renderer.setDefaultTarget(&frame);
    cmd.execute(renderer);
    EXPECT_EQ(pixel(frame, 0, 0), Color4B(255, 0, 0, 255));
}

}  // namespace
