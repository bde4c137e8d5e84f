// Raster throughput on a sprite-sheet-sized job: a 4096x4096 texture with ~1500 frames,
// half of them stored rotated, each drawn back into a target of its original size. Times
// the quad path, the triangle path on the same quads, and the whole sprite + render
// texture + newImage round trip. Run from a Release build: ./build/bench/bench_raster [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "renderer/Image.h"
#include "renderer/Raster.h"
#include "renderer/RenderTarget.h"
#include "renderer/Renderer.h"
#include "SyntheticSheet.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

constexpr int kSheet = bench::kSheet;
using bench::Rng;

// The region is kept as it lies in the sheet, and shownW() and shownH() swap the sides of a turned
// frame. One stored as 40x100 with rotated set is drawn as 100x40.
struct Frame {
    int x, y, w, h;  // region in the sheet as stored
    bool rotated;
    int shownW() const { return rotated ? h : w; }
    int shownH() const { return rotated ? w : h; }
};

// Shelf packing of random sizes until the sheet is full.
std::vector<Frame> packFrames(Rng& rng) {
    // Frames go left to right until one would pass the right edge, and then a new shelf starts
    // below the tallest frame of the last one, so regions never overlap. On a 4096 sheet, x = 4000
    // and w = 120 give 4120, so that frame moves to x = 0 and y grows by the shelf height. Packing
    // stops at the first frame that does not fit in height, even if a shorter one still would.
    std::vector<Frame> frames;
    int x = 0, y = 0, shelf = 0;
    while (true) {
        const int w = rng.range(16, 150), h = rng.range(16, 130);
        if (x + w > kSheet) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > kSheet) break;
        frames.push_back({x, y, w, h, rng.next() % 2 == 0});
        x += w;
        shelf = std::max(shelf, h);
    }
    return frames;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Corners come in the order (0,0), (w,0), (0,h), (w,h), which the index lists in main rely on.
// Texture coordinates are in texels, not 0 to 1. An upright frame pairs y = 0 with its largest
// sheet row, which flips it vertically. A turned one runs shown x along sheet y: stored 40x100 at
// (10,20) and shown 100x40, its corner (100,0) reads texel (10,120).
std::vector<V2F_C4B_T2F> quad(const Frame& f) {
    const float w = float(f.shownW()), h = float(f.shownH()), rx = float(f.x), ry = float(f.y);
    Vec2 uv[4];
    if (f.rotated) {
        uv[0] = Vec2(rx, ry), uv[1] = Vec2(rx, ry + w), uv[2] = Vec2(rx + h, ry), uv[3] = Vec2(rx + h, ry + w);
    } else {
        uv[0] = Vec2(rx, ry + h), uv[1] = Vec2(rx + w, ry + h), uv[2] = Vec2(rx, ry), uv[3] = Vec2(rx + w, ry);
    }
    const Vec2 pos[4] = {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)};
    std::vector<V2F_C4B_T2F> v;
    for (int k = 0; k < 4; ++k) v.push_back({pos[k], Color4B::WHITE, uv[k]});
    return v;
}

// Draws every frame into a transparent target of its size; returns seconds.
double rasterPass(const std::vector<Frame>& frames, const raster::Texels& texels,
                  const std::vector<uint16_t>& indices, bool rotated, double& megapixels) {
    // One target serves the whole pass, so the time covers resizing it and building the vertices
    // as well as the drawing. The area total restarts here, so repeated passes over the same
    // frames report the same figure instead of adding up.
    RenderTarget target;
    megapixels = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Frame& f : frames) {
        if (f.rotated != rotated) continue;
        target.resize(f.shownW(), f.shownH());
        const std::vector<V2F_C4B_T2F> v = quad(f);
        raster::drawTriangles(target, &texels, v.data(), v.size(), indices.data(), indices.size(),
                              AffineTransform::IDENTITY);
        megapixels += double(f.w) * f.h / 1e6;
    }
    return seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number parses as 0 and is raised to 1, so the best times below always
    // hold a real measurement.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Rng rng;
    std::vector<uint8_t> pixels(size_t(kSheet) * kSheet * 4);
    // Half of the top-byte values give opaque pixels, a quarter fully transparent ones and a
    // quarter a varying alpha, so a frame mixes all three cases. For r = 0x050000FF the top byte
    // is 5 and 5 % 4 = 1, so alpha is the low byte of r >> 5, which is 7. packFrames continues
    // with the same generator, so a change in the draws here also changes the frames.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint32_t r = rng.next();
        pixels[i] = uint8_t(r), pixels[i + 1] = uint8_t(r >> 8), pixels[i + 2] = uint8_t(r >> 16);
        pixels[i + 3] = (r >> 24) % 4 == 0 ? 0 : (r >> 24) % 4 == 1 ? uint8_t(r >> 5) : 255;
    }
    const std::vector<Frame> frames = packFrames(rng);
    const size_t rotated = size_t(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.rotated; }));
    std::printf("sheet %dx%d, %zu frames (%zu rotated)\n", kSheet, kSheet, frames.size(), rotated);

    const raster::Texels texels{pixels.data(), kSheet, kSheet};
    // Two triangles that share the diagonal between corners 1 and 2 of quad().
    const std::vector<uint16_t> asQuad = {0, 1, 2, 2, 1, 3};
    // A degenerate triangle between the two keeps them from being taken as one quad.
    const std::vector<uint16_t> asTriangles = {0, 1, 2, 0, 0, 0, 2, 1, 3};
    for (bool turned : {false, true}) {
        double bestQuad = 1e9, bestTriangles = 1e9, mp = 0;
        for (int r = 0; r < repeats; ++r) {
            bestQuad = std::min(bestQuad, rasterPass(frames, texels, asQuad, turned, mp));
            bestTriangles = std::min(bestTriangles, rasterPass(frames, texels, asTriangles, turned, mp));
        }
        const char* kind = turned ? "rotated" : "upright";
        std::printf("%s frames, quad path:     %7.1f ms  %6.0f Mpixel/s\n", kind, bestQuad * 1e3, mp / bestQuad);
        std::printf("%s frames, triangle path: %7.1f ms  %6.0f Mpixel/s\n", kind, bestTriangles * 1e3,
                    mp / bestTriangles);
    }

    auto* texture = new Texture2D();
    if (!texture->initWithData(pixels.data(), pixels.size(), kSheet, kSheet)) return 1;
    Renderer* renderer = Director::getInstance()->getRenderer();
    double bestRoundTrip = 1e9;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (const Frame& f : frames) {
            // The rect starts at the stored corner but takes the upright size, and the flag says
            // that the sheet holds it turned.
            SpriteFrame* frame = SpriteFrame::createWithTexture(
                texture, Rect(float(f.x), float(f.y), float(f.shownW()), float(f.shownH())), f.rotated, Vec2::ZERO,
                Size(float(f.shownW()), float(f.shownH())));
            Sprite* sprite = Sprite::createWithSpriteFrame(frame);
            RenderTexture* rt = RenderTexture::create(f.shownW(), f.shownH());
            // Half the target's size lays a sprite anchored at its centre exactly over the target.
            sprite->setPosition(f.shownW() / 2.f, f.shownH() / 2.f);
            rt->begin();
            sprite->visit();
            rt->end();
            renderer->render();
            Image* image = rt->newImage();
            image->release();
            // The create() calls leave their objects to the autorelease pool, and no main loop
            // runs here to drain it. Without this, the objects of every frame would pile up across
            // all repeats. It also puts their destruction inside the measured time.
            PoolManager::getInstance()->getCurrentPool()->clear();
        }
        bestRoundTrip = std::min(bestRoundTrip, seconds(start));
    }
    std::printf("sprite -> render texture -> image: %8.1f ms  (%.1f us per frame)\n", bestRoundTrip * 1e3,
                bestRoundTrip * 1e6 / double(frames.size()));
    texture->release();
    return 0;
}
