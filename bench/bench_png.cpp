// PNG codec choices on sprite frames. Decodes a 4096 x 4096 sheet with the engine's decoder
// and with libspng alone, inflates it with libdeflate and ISA-L, then writes the ~1500 frames
// of one sheet and the 20,000 of another with each packaged deflate and level,
// with the Up filter and without, and prints time and bytes of each. The engine's writer
// (ISA-L level 1, no filter, fixed codes for the smallest images) should be the fastest
// whose output stays near the smallest.
// Run from an optimised build: ./build/bench/bench_png [repeats]
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Yardsticks.h"
#include "renderer/codecs/PngCodec.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <typename Work>
double best(int repeats, Work work) {
    double t = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        t = std::min(t, seconds(start));
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::Bytes sheet;
    const std::vector<bench::Frame> frames = bench::buildSheet(sheet);
    std::vector<unsigned char> sheetPng;
    std::string error;
    cocos2d::codecs::encodePng(sheet.data(), bench::kSheet, bench::kSheet, true, sheetPng, error);
    std::printf("sheet %dx%d, %zu frames, %.1f MB as PNG\n", bench::kSheet, bench::kSheet, frames.size(),
                sheetPng.size() / 1048576.0);

    const double engineDecode = best(repeats, [&] {
        cocos2d::codecs::DecodedImage out;
        cocos2d::codecs::decodePng(sheetPng.data(), sheetPng.size(), 16384LL * 16384, out, error);
    });
    const double spngDecode = best(repeats, [&] {
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, sheetPng.data(), sheetPng.size());
        size_t size = 0;
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        std::vector<unsigned char> pixels(size);
        spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, 0);
        spng_ctx_free(ctx);
    });
    // The inflate alone, on the sheet's one IDAT chunk: libdeflate against ISA-L.
    const unsigned char* idat = sheetPng.data() + 41;
    const size_t idatBytes = sheetPng.size() - 41 - 16;
    std::vector<unsigned char> raw((size_t(bench::kSheet) * 4 + 1) * bench::kSheet);
    const double libdeflateInflate = best(repeats, [&] {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        libdeflate_zlib_decompress(d, idat, idatBytes, raw.data(), raw.size(), nullptr);
        libdeflate_free_decompressor(d);
    });
    bool isalOk = false;
    const double isalInflate = best(repeats, [&] {
        std::unique_ptr<inflate_state> state(new inflate_state);
        isal_inflate_init(state.get());
        state->crc_flag = ISAL_ZLIB;
        state->next_in = const_cast<unsigned char*>(idat);
        state->avail_in = uint32_t(idatBytes);
        state->next_out = raw.data();
        state->avail_out = uint32_t(raw.size());
        isalOk = isal_inflate_stateless(state.get()) == ISAL_DECOMP_OK && state->avail_out == 0;
    });
    std::printf("decode: engine %.3f s, libspng %.3f s; inflate alone: libdeflate %.3f s, ISA-L %.3f s%s\n\n",
                engineDecode, spngDecode, libdeflateInflate, isalInflate, isalOk ? "" : " (failed)");

    // Frames of both sheets: per-pixel cost on the big one, per-image cost on the tiny one.
    for (auto build : {bench::buildSheet, bench::buildTinySheet}) {
        bench::Bytes texture;
        const std::vector<bench::Frame> cut = build(texture);
        std::vector<std::vector<unsigned char>> pixels;
        for (const bench::Frame& f : cut) {
            std::vector<unsigned char> p(size_t(f.w) * f.h * 4);
            for (int y = 0; y < f.h; ++y)
                std::copy_n(&texture[(size_t(f.y + y) * bench::kSheet + f.x) * 4], size_t(f.w) * 4,
                            &p[size_t(y) * f.w * 4]);
            pixels.push_back(std::move(p));
        }
        std::printf("%zu frames:\n", cut.size());
        std::vector<unsigned char> png;
        size_t engineBytes = 0;
        const double engineTime = best(repeats, [&] {
            engineBytes = 0;
            for (size_t i = 0; i < cut.size(); ++i) {
                cocos2d::codecs::encodePng(pixels[i].data(), cut[i].w, cut[i].h, true, png, error);
                engineBytes += png.size();
            }
        });
        std::printf("  %-60s %7.3f s %9.2f MB\n", "engine writer", engineTime, engineBytes / 1048576.0);
        std::vector<bench::DeflateChoice> choices;
        for (auto library : {bench::DeflateChoice::kIsal, bench::DeflateChoice::kLibdeflate}) {
            const std::vector<int> levels = library == bench::DeflateChoice::kIsal ? std::vector<int>{0, 1, 2, 3}
                                                                                   : std::vector<int>{1, 2, 4, 6};
            for (int level : levels)
                for (bool up : {true, false}) choices.push_back({library, level, up});
        }
        // Fixed codes for the smallest images, dynamic ones (level 1) for the rest.
        for (size_t below : {1024, 1536, 2048, 3072}) choices.push_back({bench::DeflateChoice::kIsal, 1, false, below});
        for (const bench::DeflateChoice& choice : choices) {
            bench::PngWriter writer(choice);
            size_t bytes = 0;
            const double t = best(repeats, [&] {
                bytes = 0;
                for (size_t i = 0; i < cut.size(); ++i) {
                    writer.encode(pixels[i].data(), cut[i].w, cut[i].h, png);
                    bytes += png.size();
                }
            });
            std::printf("  %-60s %7.3f s %9.2f MB\n", choice.label().c_str(), t, bytes / 1048576.0);
        }
    }
    return 0;
}
