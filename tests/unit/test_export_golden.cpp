// Whole sheets with rotated and trimmed frames through the conversion: every written
// frame equals its original sprite, pixel for pixel. A JPEG frame is compared with its
// original put through the same encoder.
#include <filesystem>

#include "ExportSupport.h"

using namespace cocos2d;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const std::string kSheets = std::string(SPRINDLE_FIXTURES) + "/sheets/";

class ExportGoldenTest : public ExportTest {
protected:
    // Converts `plist` into output/NAME/ and compares with the originals under `originals`.
    void expectOriginals(const std::string& plist, const std::string& name, const std::string& originals) {
        layer->ExportSheet(plist, "output/" + name + "/");
        frame();
        int compared = 0;
        for (const auto& entry : fs::recursive_directory_iterator(originals)) {
            if (!entry.is_regular_file()) continue;
            std::string rel = fs::relative(entry.path(), originals).generic_string();
            SCOPED_TRACE(name + ": " + rel);
            RGBA want = readImage(entry.path().string());
            const std::string jpegTail = ".jpg.png";
            if (rel.size() > jpegTail.size() && rel.compare(rel.size() - jpegTail.size(), jpegTail.size(), jpegTail) == 0) {
                rel.erase(rel.size() - 4);  // the frame's own name ends in ".jpg"
                Image original;
                ASSERT_TRUE(original.initWithRawData(want.pixels.data(), want.pixels.size(), want.width, want.height));
                ASSERT_TRUE(original.saveToFile("reference/" + rel, true));
                want = readImage("reference/" + rel);
            }
            RGBA got = readImage("output/" + name + "/" + rel);
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_TRUE(got.pixels == want.pixels);
            ++compared;
        }
        EXPECT_GT(compared, 0);
        size_t written = 0;
        for (const auto& e : fs::recursive_directory_iterator("output/" + name)) written += e.is_regular_file();
        EXPECT_EQ(written, static_cast<size_t>(compared));
    }
};

TEST_F(ExportGoldenTest, RotatedAndTrimmedFramesComeOutAsTheOriginals) {
    for (const char* sheet : {"format2", "format2_binary", "format3", "format3_binary"}) {
        expectOriginals(kSheets + sheet + ".plist", sheet, kSheets + "originals");
    }
    for (const char* sheet : {"polygon", "polygon_binary"}) {
        expectOriginals(kSheets + sheet + ".plist", sheet, kSheets + "polygon_originals");
    }
    EXPECT_EQ(messages(), std::vector<std::string>(6, "Success!"));
}

TEST_F(ExportGoldenTest, TheShippedSampleComesOutAsItsOriginalsPngAndJpeg) {
    expectOriginals(std::string(SPRINDLE_SOURCE_DIR) + "/input/sample.plist", "sample", kSheets + "sample_originals");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Success!"}));
}

}  // namespace
