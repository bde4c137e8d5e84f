// libFuzzer target: every image decoder, reached through the format detection.
// seeds: tests/fixtures/images
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "renderer/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        cocos2d::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    cocos2d::Image image;
    if (image.initWithImageData(data, size, "fuzz") &&
        image.getDataLen() != size_t(image.getWidth()) * size_t(image.getHeight()) * 4)
        __builtin_trap();  // decoders promise exactly width*height RGBA pixels
    return 0;
}
