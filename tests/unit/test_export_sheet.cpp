#include <filesystem>
#include <iterator>

#include "ExportSupport.h"
#include "base/MessageBox.h"

using namespace cocos2d;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class ExportSheetTest : public ExportTest {
protected:
    // A 64 x 64 texture at input/TEXTURE and a sheet of whole-texture-row frames.
    void sheet(const std::string& name, const std::vector<std::string>& frameNames, const std::string& metadata,
               const std::string& texture, uint8_t seed = 1) {
        tex = patternTexture(64, 64, seed);
        if (!texture.empty()) {
            ASSERT_TRUE(writePng(tex, "input/" + texture));
        }
        std::vector<FrameSpec> frames;
        int i = 0;
        for (const auto& n : frameNames) {
            frames.push_back({n, 0, static_cast<float>(i * 4), 16, 4});
            i = (i + 1) % 16;
        }
        writeSheet("input/" + name + ".plist", frames, metadata);
    }
    // The frame names in the order the conversion walks them.
    std::vector<std::string> walkOrder(const std::string& name) {
        ValueMap dict = FileUtils::getInstance()->getValueMapFromFile("input/" + name + ".plist");
        std::vector<std::string> keys;
        for (const auto& kv : dict["frames"].asValueMap()) keys.push_back(kv.first);
        return keys;
    }
    RGBA tex;
};

struct TextureCase {
    const char* label;
    const char* sheetName;
    const char* metadata;  // "-": none
    const char* textureFile;
    bool derived;
};

TEST_F(ExportSheetTest, FindsTheTextureByNameOrFromTheSheetPath) {
    const TextureCase cases[] = {
        {"named", "named", "<key>textureFileName</key><string>art.png</string>", "art.png", false},
        {"no metadata", "plain", "-", "plain.png", true},
        {"no texture name", "bare", "<key>format</key><integer>2</integer>", "bare.png", true},
        {"empty texture name", "blank", "<key>textureFileName</key><string></string>", "blank.png", true},
        {"dot in base name", "my.sheet", "-", "my.sheet.png", true},
        {"metadata not a dictionary", "odd", "", "odd.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        sheet(c.sheetName, {"a.png"}, c.metadata, c.textureFile);
        if (std::string(c.label) == "metadata not a dictionary") {
            // Replace the metadata dictionary by a string.
            writeSheet(std::string("input/") + c.sheetName + ".plist", {{"a.png", 0, 0, 16, 4}}, "-");
            std::string text;
            {
                std::ifstream in(std::string("input/") + c.sheetName + ".plist");
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            text.replace(text.rfind("</dict></plist>"), 0, "<key>metadata</key><string>x</string>");
            std::ofstream(std::string("input/") + c.sheetName + ".plist") << text;
        }
        convert(c.sheetName);
        std::string trying = std::string("cocos2d: SpriteFrameCache: Trying to use file input/") + c.textureFile +
                             " as texture";
        EXPECT_EQ(log.contains(trying), c.derived);
        EXPECT_TRUE(log.contains(std::string("ImageSaveDir: output/") + c.sheetName + "/"));
        RGBA got = readImage(std::string("output/") + c.sheetName + "/a.png");
        EXPECT_EQ(got.pixels, crop(tex, 0, 0, 16, 4).pixels);
    }
}

TEST_F(ExportSheetTest, MissingTextureStopsBeforeAnything) {
    sheet("lost", {"a.png", "b.png"}, "-", "");
    LogCapture log;
    layer->ExportSheet("input/lost.plist", "output/lost/");
    EXPECT_EQ(queued(), 0u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "cocos2d: SpriteFrameCache: Couldn't load texture");
    EXPECT_TRUE(log.contains("cocos2d: SpriteFrameCache: Trying to use file input/lost.png as texture"));
    EXPECT_FALSE(log.contains("ImageSaveDir"));
    frame();
    EXPECT_FALSE(fs::exists("output/lost"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExportSheetTest, MissingNamedTextureLogsOnlyTheFailure) {
    sheet("gone", {"a.png"}, formatTwo("nowhere.png"), "");
    LogCapture log;
    convert("gone");
    EXPECT_FALSE(log.contains("Trying to use file"));
    EXPECT_TRUE(log.contains("cocos2d: SpriteFrameCache: Couldn't load texture"));
    EXPECT_FALSE(fs::exists("output/gone"));
}

TEST_F(ExportSheetTest, NoUsableFramesMakeTheFolderButNoBox) {
    const struct {
        const char* name;
        const char* framesXml;  // the value of "frames"
    } cases[] = {
        {"empty", "<dict></dict>"},
        {"notadict", "<string>frames</string>"},
        {"unknown", "<dict><key>a.png</key><string>x</string><key>b.png</key><integer>3</integer></dict>"},
    };
    ASSERT_TRUE(writePng(patternTexture(8, 8, 0), "input/t.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(std::string("input/") + c.name + ".plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key>" << c.framesXml
            << "<key>metadata</key><dict>" << formatTwo("t.png") << "</dict></dict></plist>";
        LogCapture log;
        layer->ExportSheet(std::string("input/") + c.name + ".plist", std::string("output/") + c.name + "/");
        EXPECT_EQ(queued(), 0u);
        EXPECT_TRUE(log.contains(std::string("ImageSaveDir: output/") + c.name + "/"));
        frame();
        EXPECT_TRUE(fs::is_directory(std::string("output/") + c.name));
        EXPECT_TRUE(fs::is_empty(std::string("output/") + c.name));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExportSheetTest, NameDecidesFormatAndAlpha) {
    sheet("names", {"a.png", "b.jpg", "C.PNG", "d.JPG", "e.jpeg", "g.jpg.png", "h.jpg.PNG", "i.png.jpg"},
          formatTwo("names.png"), "names.png");
    LogCapture log;
    convert("names");
    for (const char* skipped : {"C.PNG", "d.JPG", "e.jpeg"}) {
        EXPECT_TRUE(log.contains(std::string("Only PNG and JPG format are supported now! ") + skipped)) << skipped;
        EXPECT_FALSE(fs::exists(std::string("output/names/") + skipped)) << skipped;
    }
    auto order = walkOrder("names");
    auto rowOf = [&](const std::string& n) {
        // Frames were laid out in the order given to sheet().
        const std::vector<std::string> given = {"a.png", "b.jpg", "C.PNG", "d.JPG",
                                                "e.jpeg", "g.jpg.png", "h.jpg.PNG", "i.png.jpg"};
        return static_cast<int>(std::find(given.begin(), given.end(), n) - given.begin());
    };
    // ".png" anywhere: alpha kept.
    for (const char* withAlpha : {"a.png", "g.jpg.png"}) {
        RGBA got = readImage(std::string("output/names/") + withAlpha);
        EXPECT_EQ(got.pixels, crop(tex, 0, rowOf(withAlpha) * 4, 16, 4).pixels) << withAlpha;
    }
    // ".jpg" but not ".png": written without alpha, even where the writer picks PNG.
    RGBA rgb = readImage("output/names/h.jpg.PNG");
    RGBA want = crop(tex, 0, rowOf("h.jpg.PNG") * 4, 16, 4);
    ASSERT_EQ(rgb.pixels.size(), want.pixels.size());
    for (size_t i = 0; i < want.pixels.size(); i += 4) {
        EXPECT_EQ(rgb.pixels[i + 3], 255);
        EXPECT_EQ(rgb.pixels[i], want.pixels[i]);
    }
    for (const char* jpeg : {"b.jpg", "i.png.jpg"}) {
        RGBA j = readImage(std::string("output/names/") + jpeg);
        EXPECT_EQ(j.width, 16) << jpeg;
        EXPECT_EQ(j.height, 4) << jpeg;
    }
}

TEST_F(ExportSheetTest, BoxOnceAfterEveryStepWhenTheLastEntryIsSaved) {
    sheet("three", {"a.png", "b.png", "c.jpg"}, formatTwo("three.png"), "three.png");
    std::vector<bool> filesAtBox;
    setMessagePresenter([&](const std::string&, const std::string&) {
        for (const char* f : {"a.png", "b.png", "c.jpg"}) filesAtBox.push_back(fs::exists(std::string("output/three/") + f));
    });
    convert("three");
    setMessagePresenter(nullptr);
    ASSERT_EQ(getShownMessages().size(), 1u);
    EXPECT_EQ(getShownMessages()[0].message, "Success!");
    EXPECT_EQ(getShownMessages()[0].title, "");
    EXPECT_EQ(filesAtBox, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(queued(), 0u);  // every command ran once and was deleted by its step
}

TEST_F(ExportSheetTest, NoBoxWhenTheLastEntryIsSkipped) {
    // Find names that the dictionary walks with the unsupported one last.
    for (const char* lastKind : {"unsupported", "nosprite"}) {
        SCOPED_TRACE(lastKind);
        clearShownMessages();
        std::string sheetName = std::string("last_") + lastKind;
        std::string odd;
        for (int i = 0; i < 200 && odd.empty(); ++i) {
            std::string candidate = "odd" + std::to_string(i) + (std::string(lastKind) == "unsupported" ? ".txt" : ".png");
            sheet(sheetName, {candidate, "a.png", "b.png"}, formatTwo("t.png"), "t.png");
            if (walkOrder(sheetName).back() == candidate) odd = candidate;
        }
        ASSERT_FALSE(odd.empty());
        if (std::string(lastKind) == "nosprite") {
            // The last entry's value is no frame the cache can use.
            std::string path = "input/" + sheetName + ".plist", text;
            {
                std::ifstream in(path);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            size_t at = text.find("<key>" + odd + "</key>") + odd.size() + 11;
            text.replace(at, text.find("</dict>", at) + 7 - at, "<string>none</string>");
            std::ofstream(path) << text;
            ASSERT_EQ(walkOrder(sheetName).back(), odd);
        }
        convert(sheetName);
        EXPECT_TRUE(fs::exists("output/" + sheetName + "/a.png"));
        EXPECT_TRUE(fs::exists("output/" + sheetName + "/b.png"));
        EXPECT_FALSE(fs::exists("output/" + sheetName + "/" + odd));
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(ExportSheetTest, RenderTargetIsTheContentSizeCutToWholePixels) {
    ASSERT_TRUE(writePng(patternTexture(64, 64, 3), "input/frac.png"));
    writeSheet("input/frac.plist", {{"f.png", 0, 0, 31, 16, 31.9f, 16.0f}}, formatTwo("frac.png"));
    convert("frac");
    RGBA got = readImage("output/frac/f.png");
    EXPECT_EQ(got.width, 31);
    EXPECT_EQ(got.height, 16);
}

TEST_F(ExportSheetTest, NamesWithSlashesLandInSubfolders) {
    sheet("deep", {"sub/dir/a.png", "b.png"}, formatTwo("deep.png"), "deep.png");
    convert("deep");
    EXPECT_EQ(readImage("output/deep/sub/dir/a.png").pixels, crop(tex, 0, 0, 16, 4).pixels);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Success!"}));
}

TEST_F(ExportSheetTest, ConvertingTwiceWritesEverythingAgain) {
    sheet("twice", {"a.png", "b.png"}, formatTwo("twice.png"), "twice.png");
    convert("twice");
    fs::remove("output/twice/a.png");
    fs::remove("output/twice/b.png");
    convert("twice");
    EXPECT_TRUE(fs::exists("output/twice/a.png"));
    EXPECT_TRUE(fs::exists("output/twice/b.png"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Success!", "Success!"}));
}

TEST_F(ExportSheetTest, SheetsSharingFrameNamesEachGiveTheirOwnPixels) {
    sheet("one", {"hero.png"}, formatTwo("one.png"), "one.png", 11);
    RGBA first = tex;
    sheet("two", {"hero.png"}, formatTwo("two.png"), "two.png", 22);
    RGBA second = tex;
    convert("one");
    convert("two");
    EXPECT_EQ(readImage("output/one/hero.png").pixels, crop(first, 0, 0, 16, 4).pixels);
    EXPECT_EQ(readImage("output/two/hero.png").pixels, crop(second, 0, 0, 16, 4).pixels);
}

TEST_F(ExportSheetTest, SheetRepackedOnDiskIsReadAgain) {
    sheet("repack", {"a.png"}, formatTwo("repack.png"), "repack.png", 5);
    convert("repack");
    RGBA before = readImage("output/repack/a.png");
    RGBA repacked = patternTexture(64, 64, 99);
    ASSERT_TRUE(writePng(repacked, "input/repack.png"));
    writeSheet("input/repack.plist", {{"a.png", 8, 20, 16, 4}}, formatTwo("repack.png"));
    for (const char* f : {"input/repack.png", "input/repack.plist"})
        fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
    convert("repack");
    RGBA after = readImage("output/repack/a.png");
    EXPECT_NE(after.pixels, before.pixels);
    EXPECT_EQ(after.pixels, crop(repacked, 8, 20, 16, 4).pixels);
}

TEST_F(ExportSheetTest, FailedWritesAreCountedInTheLastBox) {
    sheet("blocked", {"in/a.png", "b.png"}, formatTwo("blocked.png"), "blocked.png");
    fs::create_directories("output/blocked");
    std::ofstream("output/blocked/in") << "a file where a folder should be";
    LogCapture log;
    convert("blocked");
    EXPECT_TRUE(log.contains("output/blocked/in/a.png"));
    EXPECT_TRUE(fs::exists("output/blocked/b.png"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"1 of 2 frames could not be saved; see the log."}));
}

TEST_F(ExportSheetTest, NamesThatLeaveTheOutputFolderAreSkipped) {
    std::string absolute = dir + "/abs.png";
    const std::vector<std::string> unsafe = {absolute, "../up.png", "a/../../b.png", "a\\b.png", "C:x.png", ".."};
    std::vector<std::string> names = unsafe;
    names.push_back("ok.png");
    sheet("unsafe", names, formatTwo("unsafe.png"), "unsafe.png");
    LogCapture log;
    convert("unsafe");
    for (const auto& n : unsafe) EXPECT_TRUE(log.contains("frame \"" + n + "\"")) << n;
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists("output/up.png"));
    EXPECT_FALSE(fs::exists("b.png"));
    EXPECT_FALSE(fs::exists("output/unsafe/a\\b.png"));
    EXPECT_TRUE(fs::exists("output/unsafe/ok.png"));
}

}  // namespace
