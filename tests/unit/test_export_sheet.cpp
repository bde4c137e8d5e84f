/*
 * Writes small textures and sheets under input/, runs the conversion on them and checks the files
 * under output/, the log lines and the message box. The fixture lays frames out over a seeded 64 x
 * 64 pattern and keeps its pixels in memory, so a test can crop the expected image and compare it
 * with the written one. Saving happens in queued steps after the conversion call, so tests that
 * need the state in between call layer->ExportSheet themselves and look at the queue before they
 * run a frame; the others go through convert().
 */
#include <filesystem>
#include <iterator>
#include <map>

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
        // Set even when no texture file is written. The seed decides the pattern, so sheets that
        // must be told apart by their pixels need different seeds.
        tex = patternTexture(64, 64, seed);
        // An empty name leaves the sheet without its texture. A failing ASSERT_TRUE returns from
        // this helper only: the sheet is then not written, but the calling test goes on.
        if (!texture.empty()) {
            ASSERT_TRUE(writePng(tex, "input/" + texture));
        }
        std::vector<FrameSpec> frames;
        int i = 0;
        for (const auto& n : frameNames) {
            // Each frame is 16 x 4 at x = 0, one row of 4 pixels below the one before: the third
            // name gets y = 8. After 16 names the 64 pixels are used up and the rows start again
            // at y = 0.
            frames.push_back({n, 0, static_cast<float>(i * 4), 16, 4});
            i = (i + 1) % 16;
        }
        writeSheet("input/" + name + ".plist", frames, metadata);
    }
    // The frame names in the order the conversion walks them.
    std::vector<std::string> walkOrder(const std::string& name) {
        // ValueMap is an unordered map, so its order is not that of the file. The sheet is read
        // again the way the conversion reads it, and tests that depend on the order ask here
        // instead of assuming one.
        ValueMap dict = FileUtils::getInstance()->getValueMapFromFile("input/" + name + ".plist");
        std::vector<std::string> keys;
        for (const auto& kv : dict["frames"].asValueMap()) keys.push_back(kv.first);
        return keys;
    }
    // Pixels of the latest sheet() call. The next call overwrites them, so a test with two sheets
    // has to copy them in between.
    RGBA tex;
};

struct TextureCase {
    const char* label;
    const char* sheetName;
    const char* metadata;  // "-": none
    const char* textureFile;
    // True where the texture path has to come from the sheet's own path, which shows as a "Trying
    // to use file" line in the log; a named texture must not log it.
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
        // The sheet() call above has already written odd.png and filled `tex`; only the property
        // list is replaced here.
        if (std::string(c.label) == "metadata not a dictionary") {
            // Replace the metadata dictionary by a string.
            writeSheet(std::string("input/") + c.sheetName + ".plist", {{"a.png", 0, 0, 16, 4}}, "-");
            std::string text;
            {
                // The inner block closes the reader before the same path is opened for writing.
                std::ifstream in(std::string("input/") + c.sheetName + ".plist");
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            // Replacing zero characters inserts the key in front of the last closing tags, which
            // puts it in the outermost dictionary. If the text did not end this way, rfind would
            // give npos and replace would throw std::out_of_range.
            text.replace(text.rfind("</dict></plist>"), 0, "<key>metadata</key><string>x</string>");
            std::ofstream(std::string("input/") + c.sheetName + ".plist") << text;
        }
        convert(c.sheetName);
        // Only the last extension gives way to ".png": input/my.sheet.plist leads to
        // input/my.sheet.png, not to input/my.png.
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
    // Called directly and not through convert(), so that the queue can be seen before a frame
    // runs.
    layer->ExportSheet("input/lost.plist", "output/lost/");
    EXPECT_EQ(queued(), 0u);
    ASSERT_GE(log.lines.size(), 2u);
    // Exactly one more line may follow the loader's failure, so this one is the last but one.
    EXPECT_EQ(log.lines[log.lines.size() - 2], "cocos2d: SpriteFrameCache: Couldn't load texture");
    EXPECT_TRUE(log.contains("cocos2d: SpriteFrameCache: Trying to use file input/lost.png as texture"));
    EXPECT_FALSE(log.contains("ImageSaveDir"));
    frame();
    EXPECT_FALSE(fs::exists("output/lost"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"The texture input/lost.png cannot be loaded."}));
}

TEST_F(ExportSheetTest, MissingNamedTextureLogsOnlyTheFailure) {
    sheet("gone", {"a.png"}, formatTwo("nowhere.png"), "");
    LogCapture log;
    convert("gone");
    // A sheet that names its texture gets no second attempt with a path made from its own name, so
    // input/gone.png is not tried.
    EXPECT_FALSE(log.contains("Trying to use file"));
    EXPECT_TRUE(log.contains("cocos2d: SpriteFrameCache: Couldn't load texture"));
    EXPECT_FALSE(fs::exists("output/gone"));
}

TEST_F(ExportSheetTest, NameDecidesFormatAndAlpha) {
    // The extension check is case-sensitive and looks at the whole name. "C.PNG" matches nothing
    // and is skipped, while "h.jpg.PNG" gets through on its ".jpg" alone. "g.jpg.png" and
    // "i.png.jpg" hold both endings.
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
    // "h.jpg.PNG" is the seventh name, so rowOf gives 6 and its pixels start at y = 24.
    RGBA want = crop(tex, 0, rowOf("h.jpg.PNG") * 4, 16, 4);
    ASSERT_EQ(rgb.pixels.size(), want.pixels.size());
    // Four bytes per pixel: alpha must have become 255, and the red byte must still be the
    // texture's, which a lossy JPEG would not guarantee.
    for (size_t i = 0; i < want.pixels.size(); i += 4) {
        EXPECT_EQ(rgb.pixels[i + 3], 255);
        EXPECT_EQ(rgb.pixels[i], want.pixels[i]);
    }
    // JPEG changes pixel values, so only the size is compared.
    for (const char* jpeg : {"b.jpg", "i.png.jpg"}) {
        RGBA j = readImage(std::string("output/names/") + jpeg);
        EXPECT_EQ(j.width, 16) << jpeg;
        EXPECT_EQ(j.height, 4) << jpeg;
    }
}

// One box for each press, shown after the last save step, wherever the skipped names lie.
TEST_F(ExportSheetTest, OneBoxAfterEveryStepWhereverSkippedNamesLie) {
    const struct {
        const char* label;
        std::vector<std::string> saved;
        const char* skipped;  // "": none; walked first or last as `skippedLast` says
        bool skippedLast;
    } cases[] = {
        {"all saved", {"a.png", "b.png", "c.jpg"}, "", false},
        {"skipped entry first", {"a.png", "b.png"}, "notes", false},
        {"skipped entry last", {"a.png", "b.png"}, "notes", true},
        {"nothing but skipped names", {}, "notes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearShownMessages();
        fs::remove_all("output");
        std::vector<std::string> names = c.saved;
        std::string skipped;
        if (*c.skipped) {
            // The first candidate that the dictionary walks where the case wants it.
            for (int i = 0; i < 400 && skipped.empty(); ++i) {
                names = c.saved;
                const std::string candidate = c.skipped + std::to_string(i / 2) + ".txt";
                // Each number is tried twice, at the end of the list for even `i` and at the front
                // for odd `i`, because both the name and the insertion order can move an entry in
                // the unordered map: notes0.txt last, notes0.txt first, notes1.txt last, and so on
                // up to notes199.txt.
                names.insert(i % 2 ? names.begin() : names.end(), candidate);
                sheet("box", names, formatTwo("box.png"), "box.png");
                const auto order = walkOrder("box");
                // With no saved names the candidate is the only entry, first and last at once, so
                // the first attempt succeeds.
                if ((c.skippedLast ? order.back() : order.front()) == candidate) skipped = candidate;
            }
            ASSERT_FALSE(skipped.empty());
        } else {
            sheet("box", names, formatTwo("box.png"), "box.png");
        }
        std::vector<bool> filesAtBox;
        // Runs at the moment the box is shown and notes for each expected file whether it exists
        // by then. Two saved names must give {true, true}: a box shown too early would leave a
        // false, and a second box would make the list longer.
        setMessagePresenter([&](const std::string&, const std::string&) {
            for (const auto& f : c.saved) filesAtBox.push_back(fs::exists("output/box/" + f));
        });
        LogCapture log;
        convert("box");
        // The presenter refers to locals of this pass, so it is taken out before they go.
        setMessagePresenter(nullptr);
        EXPECT_EQ(messages(), (std::vector<std::string>{"Success!"}));
        EXPECT_EQ(getShownMessages()[0].title, "");
        EXPECT_EQ(filesAtBox, std::vector<bool>(c.saved.size(), true));
        if (!skipped.empty()) {
            EXPECT_TRUE(log.contains("Only PNG and JPG format are supported now! " + skipped));
            EXPECT_FALSE(fs::exists("output/box/" + skipped));
        }
        EXPECT_EQ(queued(), 0u);  // every command ran once and was deleted by its step
    }
}

TEST_F(ExportSheetTest, RenderTargetIsTheContentSizeCutToWholePixels) {
    ASSERT_TRUE(writePng(patternTexture(64, 64, 3), "input/frac.png"));
    // The frame covers 31 x 16 pixels of the texture, but its content size is 31.9 x 16. Rounding
    // would give an image 32 wide; cutting gives 31.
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
    // With both files gone, a second conversion that skipped work already done once would leave
    // them missing.
    fs::remove("output/twice/a.png");
    fs::remove("output/twice/b.png");
    convert("twice");
    EXPECT_TRUE(fs::exists("output/twice/a.png"));
    EXPECT_TRUE(fs::exists("output/twice/b.png"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Success!", "Success!"}));
}

TEST_F(ExportSheetTest, SheetsSharingFrameNamesEachGiveTheirOwnPixels) {
    sheet("one", {"hero.png"}, formatTwo("one.png"), "one.png", 11);
    // Copied before the next sheet() call replaces `tex`. Both sheets exist before either is
    // converted, and their seeds differ, so a "hero.png" kept from the first conversion would show
    // as wrong pixels in the second.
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
    // The frame moves from (0, 0) to (8, 20) while its name stays, and the texture gets a new
    // pattern. Keeping either the old sheet or the old texture would give other pixels than the
    // crop below.
    writeSheet("input/repack.plist", {{"a.png", 8, 20, 16, 4}}, formatTwo("repack.png"));
    // Both files may be rewritten within one tick of the file system's clock. Five seconds ahead
    // makes the change visible to a comparison of modification times.
    for (const char* f : {"input/repack.png", "input/repack.plist"})
        fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5));
    convert("repack");
    RGBA after = readImage("output/repack/a.png");
    EXPECT_NE(after.pixels, before.pixels);
    EXPECT_EQ(after.pixels, crop(repacked, 8, 20, 16, 4).pixels);
}

// One frame that cannot be saved beside one that can: the box counts it and says why.
TEST_F(ExportSheetTest, EachReasonAFrameCannotBeSavedIsCounted) {
    // Must outlive `cases`, where shownName points into this string through c_str().
    const std::string absolute = dir + "/abs.png";
    const struct {
        const char* label;
        FrameSpec bad;
        std::string metadata;   // "": format 2 on t.png
        const char* shownName;  // as the box writes it
        std::string reason;
        // The place where a file would turn up if the name were used as it stands: "../up.png"
        // below output/case/ ends at output/up.png. Empty where there is no such place to look at.
        std::string mustNotExist;
    } cases[] = {
        {"write fails", {"in/a.png", 0, 0, 4, 4}, "", "in/a.png", "cannot create folder 'output/case/in'", ""},
        {"disk full", {"full.png", 0, 0, 4, 4}, "", "full.png", "write failed (No space left on device)", ""},
        {"leads outside", {"../up.png", 0, 0, 4, 4}, "", "../up.png", "the name leads outside the output folder",
         "output/up.png"},
        {"absolute", {absolute, 0, 0, 4, 4}, "", absolute.c_str(), "the name leads outside the output folder",
         absolute},
        {"backslash", {"a\\b.png", 0, 0, 4, 4}, "", "a\\b.png", "the name leads outside the output folder",
         "output/case/a\\b.png"},
        {"drive prefix", {"C:x.png", 0, 0, 4, 4}, "", "C:x.png", "the name leads outside the output folder",
         "output/case/C:x.png"},
        {"control character", {"a\tb.png", 0, 0, 4, 4}, "", "a\\tb.png", "the name holds a control character",
         "output/case/a\tb.png"},
        {"refused by the reader", {"far.png", 100, 0, 4, 4}, "", "far.png", "lies outside the 64x64 texture", ""},
        {"no render target", {"huge.png", 0, 0, 4, 4, 10000, 10000}, "", "huge.png",
         "no render target of 10000 x 10000 pixels can be made", ""},
        {"sheet refused as a whole",
         {"a.png", 0, 0, 4, 4},
         "<key>format</key><integer>7</integer><key>textureFileName</key><string>t.png</string>",
         "a.png",
         "format '7' is not supported (0 to 3)",
         ""},
    };
    ASSERT_TRUE(writePng(patternTexture(64, 64, 4), "input/t.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearShownMessages();
        fs::remove_all("output");
        fs::create_directories("output/case");
        // A plain file named "in" stands where "in/a.png" needs a folder, so creating that folder
        // fails.
        std::ofstream("output/case/in") << "a file where a folder should be";
        // On Linux, writing to /dev/full fails with "No space left on device", and the link sends
        // the write of full.png there. Both obstacles are made anew in each pass because output/
        // has just been removed.
        fs::create_symlink("/dev/full", "output/case/full.png");
        // Only the case with the unsupported format brings its own metadata. Its sheet holds the
        // bad frame alone, hence "1 of 1 frame"; the others add ok.png, which must still be saved,
        // hence "1 of 2 frames".
        const bool wholeSheet = !c.metadata.empty();
        std::vector<FrameSpec> frames = {c.bad};
        if (!wholeSheet) frames.push_back({"ok.png", 0, 8, 16, 4});
        writeSheet("input/case.plist", frames, wholeSheet ? c.metadata : formatTwo("t.png"));
        convert("case");
        const std::string counted = wholeSheet ? "1 of 1 frame" : "1 of 2 frames";
        EXPECT_EQ(messages(), (std::vector<std::string>{counted + " could not be saved (first: " + c.shownName +
                                                        ": " + c.reason + ")."}));
        if (!wholeSheet) {
            EXPECT_TRUE(fs::exists("output/case/ok.png"));
        }
        if (!c.mustNotExist.empty()) {
            EXPECT_FALSE(fs::exists(c.mustNotExist));
        }
    }
}

TEST_F(ExportSheetTest, FailuresOfEveryKindAddUpAndTheFirstMetIsNamed) {
    ASSERT_TRUE(writePng(patternTexture(64, 64, 4), "input/t.png"));
    // Failures met while the conversion walks the sheet, with their reasons. "in/a.png" is left
    // out because it fails later, in its save step; it counts in the total but cannot be the one
    // named.
    const std::map<std::string, std::string> atConversion = {
        {"../up.png", "the name leads outside the output folder"},
        {"a\tb.png", "the name holds a control character"},
        {"far.png", "lies outside the 64x64 texture"},
        {"huge.png", "no render target of 10000 x 10000 pixels can be made"},
    };
    // Eight entries: notes.txt is skipped by its extension and not counted, which leaves 7. Four
    // of these fail at conversion and "in/a.png" fails when saved, which makes 5; ok.png and
    // ok.jpg are written.
    writeSheet("input/all.plist",
               {{"../up.png", 0, 0, 4, 4}, {"a\tb.png", 0, 0, 4, 4}, {"far.png", 100, 0, 4, 4},
                {"huge.png", 0, 0, 4, 4, 10000, 10000}, {"in/a.png", 0, 0, 4, 4}, {"ok.png", 0, 8, 16, 4},
                {"ok.jpg", 0, 12, 16, 4}, {"notes.txt", 0, 16, 4, 4}},
               formatTwo("t.png"));
    fs::create_directories("output/all");
    std::ofstream("output/all/in") << "a file where a folder should be";
    // The save steps run after the conversion, so a failed write is never the first met.
    std::string first;
    // Which of the four comes first depends on the unordered map, so the expected name is looked
    // up and not fixed.
    for (const auto& name : walkOrder("all"))
        if (first.empty() && atConversion.count(name)) first = name;
    convert("all");
    // The box writes a tab as the two characters \t, so the expected text needs the same form.
    const std::string shown = first == "a\tb.png" ? "a\\tb.png" : first;
    EXPECT_EQ(messages(), (std::vector<std::string>{"5 of 7 frames could not be saved (first: " + shown + ": " +
                                                    atConversion.at(first) + ")."}));
    EXPECT_TRUE(fs::exists("output/all/ok.png"));
    EXPECT_TRUE(fs::exists("output/all/ok.jpg"));
}

// The frame cache reads the sheet, then the conversion does: one refusal to show for both.
TEST_F(ExportSheetTest, ASheetTooLargeToReadIsRefusedInOneLinePerConversion) {
    fs::create_directories("input");
    std::ofstream("input/big.plist") << "<?xml";
    // One byte over the limit, the smallest size that has to be refused.
    fs::resize_file("input/big.plist", FileUtils::kMaxPropertyListSize + 1);  // sparse
    const std::string refusal =
        cannotLine("FileUtils", "read", "input/big.plist",
                   "its " + std::to_string(FileUtils::kMaxPropertyListSize + 1) + " bytes are more than the limit of " +
                       std::to_string(FileUtils::kMaxPropertyListSize) + " bytes");
    // The second pass shows that a refusal is logged again for a new conversion and not silenced
    // for good by the first. The log capture is new in each pass, so the count of 1 holds per
    // conversion.
    for (int conversion = 1; conversion <= 2; ++conversion) {
        SCOPED_TRACE(conversion);
        clearShownMessages();
        LogCapture log;
        convert("big");
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), refusal), 1);
        EXPECT_EQ(messages(), (std::vector<std::string>{"The sheet input/big.plist cannot be read."}));
    }
}

TEST_F(ExportSheetTest, WhenNothingCanStartTheBoxSaysWhy) {
    const char* plain = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // The cases also fix which reason wins when several apply. A missing or unreadable sheet comes
    // before a missing texture ("none", "junknotex"), and a missing texture before an empty list
    // of frames: "nowhere" has neither texture nor frames and is told about the texture.
    const struct {
        const char* name;
        const char* sheet;  // the file's text; null: no sheet
        bool texture;       // input/NAME.png is there
        const char* message;
        bool folder;  // the output folder is made (the texture loaded)
    } cases[] = {
        {"none", nullptr, false, "No sheet at input/none.plist.", false},
        {"lone", nullptr, true, "No sheet at input/lone.plist.", true},
        {"junk", "this is not a property list", true, "The sheet input/junk.plist cannot be read.", true},
        {"junknotex", "this is not a property list", false, "The sheet input/junknotex.plist cannot be read.",
         false},
        {"bare", "<key>frames</key><dict><key>a.png</key><dict/></dict></dict></plist>", false,
         "The texture input/bare.png cannot be loaded.", false},
        {"nowhere",
         "<key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key><string>gone.png</string>"
         "</dict></dict></plist>",
         false, "The texture input/gone.png cannot be loaded.", false},
        {"empty", "<key>frames</key><dict/></dict></plist>", true, "The sheet input/empty.plist lists no frames.", true},
        {"notadict", "<key>frames</key><string>frames</string></dict></plist>", true,
         "The sheet input/notadict.plist lists no frames.", true},
        {"noframes", "<key>metadata</key><dict/></dict></plist>", true,
         "The sheet input/noframes.plist lists no frames.", true},
    };
    fs::create_directories("input");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearShownMessages();
        const std::string name = c.name;
        // Texts that begin with '<' get the common header in front and close its dict and plist
        // themselves; the junk text is written as it stands. A null text writes no file.
        if (c.sheet) std::ofstream("input/" + name + ".plist") << (c.sheet[0] == '<' ? plain : "") << c.sheet;
        if (c.texture) {
            ASSERT_TRUE(writePng(patternTexture(8, 8, 0), "input/" + name + ".png"));
        }
        layer->ExportSheet("input/" + name + ".plist", "output/" + name + "/");
        EXPECT_EQ(queued(), 0u);
        EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));  // shown during the press itself
        // A frame is run to show that no second box follows from a later step.
        frame();
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(fs::is_directory("output/" + name), c.folder);
    }
}

TEST_F(ExportSheetTest, ABrokenFrameIsNotWrittenWithThePixelsOfTheFrameThatAliasesIt) {
    ASSERT_TRUE(writePng(patternTexture(64, 64, 6), "input/alias.png"));
    // Shared by both frames, so that the broken textureRect is the only thing wrong with bad.png.
    const std::string body = "<key>spriteSize</key><string>{16,4}</string><key>spriteOffset</key><string>{0,0}"
                             "</string><key>spriteSourceSize</key><string>{16,4}</string>";
    // good.png lists "bad.png" as an alias, and the sheet also has a frame of that name whose rect
    // cannot be read. A lookup by name could answer with good.png's pixels; the conversion must
    // report bad.png as failed instead.
    std::ofstream("input/alias.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>good.png</key><dict><key>textureRect</key><string>{{0,0},{16,4}}</string>"
        << body
        << "<key>aliases</key><array><string>bad.png</string></array></dict>"
           "<key>bad.png</key><dict><key>textureRect</key><string>nope</string>"
        << body
        << "</dict></dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
           "<key>textureFileName</key><string>alias.png</string></dict></dict></plist>";
    convert("alias");
    EXPECT_TRUE(fs::exists("output/alias/good.png"));
    EXPECT_FALSE(fs::exists("output/alias/bad.png"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"1 of 2 frames could not be saved (first: bad.png: "
                                                    "'textureRect' is not a rect {{x,y},{w,h}}: \"nope\")."}));
}

TEST_F(ExportSheetTest, TheEmptyNameIsReportedAsEmptyAndNotCounted) {
    sheet("blank", {"", "ok.png"}, formatTwo("blank.png"), "blank.png");
    LogCapture log;
    convert("blank");
    EXPECT_TRUE(log.contains("cannot add a frame of 'input/blank.plist': frame '': a frame needs a name"));
    // The empty name must not get the reason meant for names that lead out of the output folder.
    EXPECT_FALSE(log.contains("outside"));
    // Only ok.png counts, and it was saved, so the box reports success although the log holds a
    // refusal.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Success!"}));
    EXPECT_TRUE(fs::exists("output/blank/ok.png"));
}

TEST_F(ExportSheetTest, ForgedLinesStayInsideTheirLine) {
    // Both odd names hold a line break followed by text that looks like a box line. The first has
    // no known extension and is skipped uncounted; the second ends in ".png" and is refused for
    // its control character, which gives 1 of 2.
    sheet("forged", {"zz\nMessageBox: Success!", "yy\nMessageBox: Success!.png", "ok.png"}, formatTwo("forged.png"),
          "forged.png");
    LogCapture log;
    convert("forged");
    const std::string box = "1 of 2 frames could not be saved (first: yy\\nMessageBox: Success!.png: the name "
                            "holds a control character).";
    EXPECT_EQ(messages(), (std::vector<std::string>{box}));
    std::vector<std::string> boxLines;
    // A line break let through would show either inside a captured line or as an extra line
    // starting with "MessageBox: ", so both are looked for. Exactly one such line, the real box,
    // may remain.
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        if (line.rfind("MessageBox: ", 0) == 0) boxLines.push_back(line);
    }
    EXPECT_EQ(boxLines, (std::vector<std::string>{"MessageBox: " + box}));
    EXPECT_TRUE(log.contains("Only PNG and JPG format are supported now! zz\\nMessageBox: Success!"));
    EXPECT_TRUE(fs::exists("output/forged/ok.png"));
}

}  // namespace
