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

#include "SyntheticSheet.h"
#include "renderer/Image.h"
#include "renderer/codecs/PngCodec.h"

using cocos2d::codecs::PngEncoderSettings;
using Bytes = std::vector<unsigned char>;

namespace {

using bench::Frame;
using bench::kSheet;
using bench::buildSheet;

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
