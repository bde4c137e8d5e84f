#pragma once
// Deterministic, sprite-sheet-like 4096 x 4096 RGBA textures for the benchmarks: many
// blobs with flat, gradient and painted bodies, outlines, soft edges and the
// transparent gaps a texture packer leaves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

using Bytes = std::vector<unsigned char>;

inline constexpr int kSheet = 4096;

// Deterministic on every platform, unlike the standard distributions.
struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 11);
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

struct Frame {
    int x, y, w, h;
};

struct Rgb {
    int r, g, b;
};

inline Rgb randomColour(Rng& rng) { return {rng.range(20, 250), rng.range(20, 250), rng.range(20, 250)}; }

// One sprite: a blob (ellipse or rounded box) with a flat, linear-gradient, dome-lit or
// painted (lit plus a smooth surface pattern) body, a dark outline, a few flat details
// and soft edge alpha; clear outside.
inline void drawSprite(Bytes& sheet, const Frame& f, Rng& rng) {
    const bool ellipse = rng.next() % 2;
    const int style = rng.range(0, 4);  // flat, vertical, diagonal, dome, painted
    const double fx = rng.range(2, 9) / 10.0, fy = rng.range(2, 9) / 10.0;
    const Rgb a = randomColour(rng), b = randomColour(rng);
    const Rgb line = {rng.range(0, 40), rng.range(0, 40), rng.range(0, 50)};
    const double lx = rng.range(-10, 10) / 10.0, ly = rng.range(-10, 10) / 10.0;
    const int spots = rng.range(0, 4);
    Frame spot[4];
    Rgb spotColour[4];
    for (int i = 0; i < spots; ++i) {
        spot[i] = {rng.range(0, f.w / 2), rng.range(0, f.h / 2), rng.range(2, std::max(2, f.w / 3)),
                   rng.range(2, std::max(2, f.h / 3))};
        spotColour[i] = randomColour(rng);
    }
    const double cx = (f.w - 1) / 2.0, cy = (f.h - 1) / 2.0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const double dx = (x - cx) / (cx + 0.5), dy = (y - cy) / (cy + 0.5);
            // 1 at the centre, 0 on the border.
            const double inside = ellipse ? 1.0 - std::sqrt(dx * dx + dy * dy)
                                          : 1.0 - std::max(std::abs(dx), std::abs(dy));
            if (inside <= 0) continue;
            const double edgePx = inside * std::min(f.w, f.h) / 2.0;
            double t = 0;
            if (style == 1) t = double(y) / f.h;
            if (style == 2) t = double(x + y) / (f.w + f.h);
            if (style >= 3) t = 0.5 - 0.5 * (dx * lx + dy * ly) - 0.4 * inside;
            if (style == 4) t += 0.12 * std::sin(x * fx + 2.0 * std::sin(y * fy)) * std::cos(y * fy * 0.7);
            t = std::clamp(t, 0.0, 1.0);
            Rgb c = {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
            for (int i = 0; i < spots; ++i)
                if (x >= spot[i].x && x < spot[i].x + spot[i].w && y >= spot[i].y &&
                    y < spot[i].y + spot[i].h)
                    c = spotColour[i];
            if (edgePx < 2.0) c = line;
            const int alpha = edgePx < 1.0 ? int(255 * edgePx) : 255;
            unsigned char* p = &sheet[(size_t(f.y + y) * kSheet + f.x + x) * 4];
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            p[3] = static_cast<unsigned char>(alpha);
        }
}

// Shelf packing, tallest first, with 2-pixel transparent gaps as a texture packer leaves them.
inline std::vector<Frame> packAndDraw(Bytes& sheet, std::vector<Frame> sizes, Rng& rng) {
    sheet.assign(size_t(kSheet) * kSheet * 4, 0);
    std::stable_sort(sizes.begin(), sizes.end(), [](const Frame& l, const Frame& r) { return l.h > r.h; });
    std::vector<Frame> frames;
    int x = 0, y = 0, shelf = 0;
    for (Frame f : sizes) {
        if (x + f.w > kSheet) {
            x = 0;
            y += shelf + 2;
            shelf = 0;
        }
        if (y + f.h > kSheet) break;
        f.x = x;
        f.y = y;
        drawSprite(sheet, f, rng);
        frames.push_back(f);
        x += f.w + 2;
        shelf = std::max(shelf, f.h);
    }
    return frames;
}

// About 1500 sprites of 12 to 240 pixels a side.
inline std::vector<Frame> buildSheet(Bytes& sheet) {
    constexpr size_t kFrames = 1500;
    Rng rng;
    std::vector<Frame> sizes;
    for (size_t i = 0; i < kFrames; ++i) {
        const bool big = rng.next() % 10 == 0;
        sizes.push_back({0, 0, big ? rng.range(100, 240) : rng.range(12, 110),
                         big ? rng.range(100, 240) : rng.range(12, 110)});
    }
    return packAndDraw(sheet, sizes, rng);
}

// 20,000 sprites of 4 to 40 pixels a side: the cost per frame rather than per pixel.
inline std::vector<Frame> buildTinySheet(Bytes& sheet) {
    constexpr size_t kFrames = 20000;
    Rng rng;
    std::vector<Frame> sizes;
    for (size_t i = 0; i < kFrames; ++i) sizes.push_back({0, 0, rng.range(4, 40), rng.range(4, 40)});
    return packAndDraw(sheet, sizes, rng);
}

}  // namespace bench
