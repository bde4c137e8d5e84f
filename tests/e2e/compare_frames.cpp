// Compares the frames a conversion wrote with the original sprites, pixel for pixel.
// The original of a JPEG frame NAME.jpg is stored losslessly as NAME.jpg.png; it is put
// through the tool's own JPEG encoder first, so both sides carry the same loss.
// usage: compare_frames OUTPUT_DIR ORIGINALS_DIR
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "renderer/Image.h"

namespace fs = std::filesystem;
using cocos2d::Image;

namespace {

// The length test comes first because the unsigned subtraction would wrap for a name shorter than
// the tail; such a name is simply no match.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Dimensions are compared as well as lengths, since a 2x8 and a 4x4 picture hold equally many
// bytes. The equal lengths also keep memcmp inside both buffers.
bool samePixels(Image& a, Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() && a.getDataLen() == b.getDataLen() &&
           std::memcmp(a.getData(), b.getData(), a.getDataLen()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 is kept for wrong usage; a comparison that fails returns 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: compare_frames OUTPUT_DIR ORIGINALS_DIR\n");
        return 2;
    }
    fs::path output = fs::absolute(argv[1]), originals = fs::absolute(argv[2]);
    // The process id in the name keeps runs at the same time out of each other's folder.
    fs::path scratch = fs::temp_directory_path() / ("compare_frames_" + std::to_string(::getpid()));
    int compared = 0, failed = 0;
    // The walk goes over the originals, so a frame that was not written is noticed, while an extra
    // file in the output is not.
    for (const auto& entry : fs::recursive_directory_iterator(originals)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), originals);
        std::string name = rel.generic_string();
        const bool jpeg = endsWith(name, ".jpg.png");
        if (jpeg) {
            // Dropping the four characters of ".png" turns "a/b.jpg.png" into "a/b.jpg", the name
            // the conversion wrote.
            name.erase(name.size() - 4);
            rel = fs::path(name);
        }
        fs::path written = output / rel;
        ++compared;
        Image got, want;
        if (!got.initWithImageFile(written.string())) {
            std::printf("MISSING %s\n", name.c_str());
            ++failed;
            continue;
        }
        if (!want.initWithImageFile(entry.path().string())) {
            std::printf("BAD ORIGINAL %s\n", name.c_str());
            ++failed;
            continue;
        }
        if (jpeg) {
            // The original is encoded, read back and only then compared, so decoded JPEG pixels
            // meet decoded JPEG pixels. A failed save or reload counts as a difference.
            fs::path encoded = scratch / rel;
            Image reference;
            if (!want.saveToFile(encoded.string(), true) || !reference.initWithImageFile(encoded.string()) ||
                !samePixels(got, reference)) {
                std::printf("DIFFERENT %s\n", name.c_str());
                ++failed;
            }
        } else if (!samePixels(got, want)) {
            std::printf("DIFFERENT %s (%dx%d, original %dx%d)\n", name.c_str(), got.getWidth(), got.getHeight(),
                        want.getWidth(), want.getHeight());
            ++failed;
        }
    }
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot change the
    // outcome.
    fs::remove_all(scratch, ignored);
    std::printf("%d frames compared, %d different or missing\n", compared, failed);
    // A run that compared nothing fails too, so an empty originals folder cannot pass as a
    // success.
    return (compared > 0 && failed == 0) ? 0 : 1;
}
