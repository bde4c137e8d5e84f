// PNG encoder choice: builds a sprite-sheet-like 4096x4096 RGBA texture, times decoding it,
// then encodes ~1500 frames cut from it with every candidate setting of libspng and libpng.
// The pick is the fastest setting whose output stays within 10% of zlib level 6 with
// adaptive filtering. Run from a Release build: ./build/bench/bench_png [repeats]
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "renderer/Image.h"
#include "renderer/codecs/PngCodec.h"

using cocos2d::codecs::PngEncoderSettings;
using Bytes = std::vector<unsigned char>;

namespace {

constexpr int kSheet = 4096;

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

Rgb randomColour(Rng& rng) { return {rng.range(20, 250), rng.range(20, 250), rng.range(20, 250)}; }

// One sprite: a blob (ellipse or rounded box) with a flat, linear-gradient, dome-lit or
// painted (lit plus a smooth surface pattern) body, a dark outline, a few flat details
// and soft edge alpha; clear outside.
void drawSprite(Bytes& sheet, const Frame& f, Rng& rng) {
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
std::vector<Frame> buildSheet(Bytes& sheet) {
    constexpr size_t kFrames = 1500;
    sheet.assign(size_t(kSheet) * kSheet * 4, 0);
    Rng rng;
    std::vector<Frame> sizes;
    for (size_t i = 0; i < kFrames; ++i) {
        const bool big = rng.next() % 10 == 0;
        sizes.push_back({0, 0, big ? rng.range(100, 240) : rng.range(12, 110),
                         big ? rng.range(100, 240) : rng.range(12, 110)});
    }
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

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Candidate {
    PngEncoderSettings settings;
    std::string label;
    double time = 0;
    size_t bytes = 0;
};

std::string describe(const PngEncoderSettings& s) {
    const char* filter = s.filters == PngEncoderSettings::kAll    ? "adaptive"
                         : s.filters == PngEncoderSettings::kNone ? "none"
                         : s.filters == PngEncoderSettings::kSub  ? "sub"
                         : s.filters == PngEncoderSettings::kUp   ? "up"
                                                                   : "paeth";
    const char* strategy[] = {"default", "filtered", "huffman", "rle"};
    char text[96];
    std::snprintf(text, sizeof text, "%-6s level %d filter %-8s strategy %s",
                  s.library == PngEncoderSettings::Library::Spng ? "spng" : "libpng", s.level,
                  filter, strategy[s.strategy]);
    return text;
}

std::vector<Candidate> candidates() {
    std::vector<Candidate> list;
    auto add = [&](PngEncoderSettings::Library lib, int level, int filters, int strategy) {
        PngEncoderSettings s;
        s.library = lib;
        s.level = level;
        s.filters = filters;
        s.strategy = strategy;
        list.push_back({s, describe(s)});
    };
    for (auto lib : {PngEncoderSettings::Library::Spng, PngEncoderSettings::Library::Libpng}) {
        for (int level : {1, 2, 3, 4, 5, 6, 9}) {
            add(lib, level, PngEncoderSettings::kNone, 0);
            add(lib, level, PngEncoderSettings::kAll, 0);
            add(lib, level, PngEncoderSettings::kAll, 1);
        }
        for (int level : {1, 6}) {
            add(lib, level, PngEncoderSettings::kNone, 3);
            add(lib, level, PngEncoderSettings::kAll, 3);
            for (int f : {PngEncoderSettings::kSub, PngEncoderSettings::kUp, PngEncoderSettings::kPaeth})
                add(lib, level, f, 1);
        }
        add(lib, 1, PngEncoderSettings::kAll, 2);
    }
    return list;
}

bool decodeWithLibpng(const Bytes& png, Bytes& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    Bytes sheet;
    auto start = std::chrono::steady_clock::now();
    const std::vector<Frame> frames = buildSheet(sheet);
    std::printf("sheet %dx%d with %zu frames built in %.2f s\n", kSheet, kSheet, frames.size(), seconds(start));

    PngEncoderSettings reference;  // zlib level 6, adaptive filtering, as libpng does by default
    reference.library = PngEncoderSettings::Library::Libpng;
    Bytes sheetPng;
    std::string error;
    start = std::chrono::steady_clock::now();
    if (!cocos2d::codecs::encodePng(sheet.data(), kSheet, kSheet, true, reference, sheetPng, error)) {
        std::fprintf(stderr, "encode failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("sheet PNG: %zu bytes, encoded in %.2f s\n", sheetPng.size(), seconds(start));

    double spngDecode = 1e9, libpngDecode = 1e9;
    for (int r = 0; r < repeats; ++r) {
        cocos2d::Image image;
        start = std::chrono::steady_clock::now();
        const bool ok = image.initWithImageData(sheetPng.data(), sheetPng.size(), "sheet");
        spngDecode = std::min(spngDecode, seconds(start));
        if (!ok || image.getDataLen() != sheet.size() ||
            !std::equal(sheet.begin(), sheet.end(), image.getData())) {
            std::fprintf(stderr, "decoded sheet differs\n");
            return 1;
        }
        Bytes viaLibpng;
        start = std::chrono::steady_clock::now();
        const bool libpngOk = decodeWithLibpng(sheetPng, viaLibpng);
        libpngDecode = std::min(libpngDecode, seconds(start));
        if (!libpngOk || viaLibpng != sheet) {
            std::fprintf(stderr, "libpng decode differs\n");
            return 1;
        }
    }
    const double sheetMp = double(kSheet) * kSheet / 1e6;
    std::printf("sheet decode: Image (spng) %.3f s = %.1f MP/s; libpng %.3f s = %.1f MP/s\n\n",
                spngDecode, sheetMp / spngDecode, libpngDecode, sheetMp / libpngDecode);

    std::vector<Bytes> pixels;
    double framePixels = 0;
    for (const Frame& f : frames) {
        Bytes p(size_t(f.w) * f.h * 4);
        for (int y = 0; y < f.h; ++y)
            std::copy_n(&sheet[(size_t(f.y + y) * kSheet + f.x) * 4], size_t(f.w) * 4, &p[size_t(y) * f.w * 4]);
        pixels.push_back(std::move(p));
        framePixels += double(f.w) * f.h;
    }
    std::printf("%zu frames, %.1f MP in total, each encoded RGBA by every candidate (best of %d)\n\n",
                frames.size(), framePixels / 1e6, repeats);

    std::vector<Candidate> list = candidates();
    Bytes out;
    for (Candidate& c : list) {
        c.time = 1e9;
        for (int r = 0; r < repeats; ++r) {
            size_t total = 0;
            start = std::chrono::steady_clock::now();
            for (size_t i = 0; i < frames.size(); ++i) {
                if (!cocos2d::codecs::encodePng(pixels[i].data(), frames[i].w, frames[i].h, true,
                                                c.settings, out, error)) {
                    std::fprintf(stderr, "%s: %s\n", c.label.c_str(), error.c_str());
                    return 1;
                }
                total += out.size();
            }
            c.time = std::min(c.time, seconds(start));
            c.bytes = total;
        }
    }
    size_t referenceBytes = 0;
    for (const Candidate& c : list)
        if (c.settings.library == reference.library && c.settings.level == 6 &&
            c.settings.filters == PngEncoderSettings::kAll && c.settings.strategy == reference.strategy)
            referenceBytes = c.bytes;

    std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
    const Candidate* chosen = nullptr;
    std::printf("%-52s %9s %12s %8s %8s\n", "setting", "time s", "bytes", "vs ref", "MP/s");
    for (const Candidate& c : list) {
        const double ratio = double(c.bytes) / double(referenceBytes);
        const bool eligible = ratio <= 1.10;
        if (eligible && !chosen) chosen = &c;
        std::printf("%-52s %9.3f %12zu %7.1f%% %8.1f%s\n", c.label.c_str(), c.time, c.bytes,
                    100.0 * ratio, framePixels / 1e6 / c.time, &c == chosen ? "  <- chosen" : "");
    }
    if (chosen)
        std::printf("\nfastest within 10%% of level 6 adaptive (%zu bytes): %s\n", referenceBytes,
                    chosen->label.c_str());
    return 0;
}
