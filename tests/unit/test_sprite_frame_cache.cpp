/*
 * Feeds sprite sheets to the shared frame cache, built as XML in memory, written to a temporary
 * folder or taken from the fixtures, and checks which frames come out, which texture they use and
 * what is logged. The helpers at the top put frame bodies together as text, so a case can break
 * one value and leave the rest intact. Sheets given as dictionaries come with a ready texture;
 * sheets given as files must find theirs. Because the cache outlives each sheet, loops that reuse
 * frame names empty it before a case, so that an old frame cannot pass for a new one.
 */
#include "2d/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "TestSupport.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

// Ends with a slash, as file names are simply appended to it.
const std::string kSheets = std::string(SPRINDLE_FIXTURES) + "/sheets/";

SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

// A property list around `frames` (the frame entries) and `rest` (more top-level entries).
ValueMap sheetXml(const std::string& frames, const std::string& rest = "") {
    // The strings go in as they are, without escaping. That lets a case insert any property list
    // value, but a name with a markup character would break the XML. Parsing it with FileUtils
    // gives the values the types they would have coming from a file.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>frames</key><dict>" + frames + "</dict>" + rest + "</dict></plist>";
    return FileUtils::getInstance()->getValueMapFromData(
        reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
}

std::string metadataFormat(int format) {
    // A complete metadata entry holding the format alone; sheets that also name a texture write
    // the whole dictionary out themselves.
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer></dict>";
}

std::string entry(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

std::string str(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// A clean format-2 frame body with `extra` appended.
std::string format2(const std::string& frame, const std::string& extra = "") {
    // The offset and the 8 x 8 source size are fixed, so a problem logged for such a frame can
    // come just from `frame` or `extra`. The rect is passed as text, which allows malformed ones.
    return str("frame", frame) + str("offset", "{0,0}") + str("sourceSize", "{8,8}") + extra;
}

// A texture of w x h pixels made in memory; released by the fixture.
class SpriteFrameCacheTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // Gives up the creation references; a texture whose frame is still registered lives on
        // through that frame.
        for (Texture2D* t : _textures) t->release();
        EngineTest::TearDown();
    }

    Texture2D* texture(int w, int h) {
        auto* t = new Texture2D();
        std::vector<unsigned char> pixels(size_t(w) * h * 4, 200);
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(t->initWithData(pixels.data(), pixels.size(), w, h));
        _textures.push_back(t);
        return t;
    }

    // A fresh folder, removed afterwards.
    std::string tempDir() const { return _tempDir.path() + "/"; }

    static void writeText(const std::string& path, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when the function returns and can be loaded at once.
        std::ofstream(path, std::ios::binary) << text;
    }
    static void writeImage(const std::string& path, int w, int h) {
        std::vector<unsigned char> pixels(size_t(w) * h * 4, 255);
        Image image;
        // A failing ASSERT leaves this helper but not the test that called it, which then goes on
        // without the image.
        ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), w, h));
        ASSERT_TRUE(image.saveToFile(path, false));
    }
    // The same document as sheetXml() makes, kept as text so that it can be written to a file.
    static std::string sheetText(const std::string& frames, const std::string& rest = "") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>frames</key><dict>" + frames + "</dict>" + rest + "</dict></plist>";
    }

private:
    std::vector<Texture2D*> _textures;
    // One folder per test: tempDir() returns the same path on each call within a test, so files
    // written for one case are still there in the next.
    testsupport::TempDir _tempDir;
};

// A copy of a frame's geometry. It stays usable after the cache has been emptied and the frame
// itself is gone, which comparing across sheets requires.
struct FrameValues {
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size originalSize;
};

FrameValues valuesOf(const SpriteFrame* f) {
    return {f->getRect(), f->isRotated(), f->getOffset(), f->getOriginalSize()};
}

void expectSameFrame(const FrameValues& a, const FrameValues& b, const std::string& what) {
    // `what` names the sheet and the sprite, since one failing check in a loop would otherwise not
    // tell which it was.
    EXPECT_TRUE(a.rect.equals(b.rect)) << what;
    EXPECT_EQ(a.rotated, b.rotated) << what;
    EXPECT_EQ(a.offset, b.offset) << what;
    EXPECT_EQ(a.originalSize, b.originalSize) << what;
}

// ---------------------------------------------------------------- the four formats

const char* const kCommonFrames[] = {"hero.png", "coin.png", "walk/01.png", "full.png", "dot.png", "wide.png"};

TEST_F(SpriteFrameCacheTest, EveryFormatXmlOrBinaryDescribesTheSameSprites) {
    // The fixtures hold the same sprites in every format: the original size and where the
    // trimmed pixels sit in it must agree; XML and binary must agree entirely.
    std::map<std::string, FrameValues> first;
    for (const char* sheet : {"format0", "format1", "format2", "format3"}) {
        std::map<std::string, FrameValues> xml;
        // XML comes first, because its values are what the binary variant is compared with.
        for (const char* variant : {"", "_binary"}) {
            testsupport::LogCapture logs;
            // Without this a sprite missing from the current sheet would be answered by the frame
            // of the sheet before, and the test would pass.
            cache()->removeSpriteFrames();
            const std::string path = kSheets + sheet + variant + ".plist";
            cache()->addSpriteFramesWithFile(path);
            // The streamed part is evaluated just when the check fails, that is when there is a
            // line, so front() is not called on an empty list.
            EXPECT_TRUE(logs.lines.empty()) << path << ": " << logs.lines.front();
            EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(path));
            for (const char* name : kCommonFrames) {
                SpriteFrame* f = cache()->getSpriteFrameByName(name);
                ASSERT_NE(f, nullptr) << path << " " << name;
                const FrameValues v = valuesOf(f);
                // The empty suffix marks the XML sheet: its values are recorded, and those of the
                // binary twin must then equal them in every field, position and rotation included.
                if (*variant == 0) xml[name] = v;
                else expectSameFrame(v, xml[name], path + " " + name);
                // Filled by the first sheet read. The other formats are compared with it in sizes
                // and offset alone, as the place in the texture and the rotation may differ from
                // sheet to sheet.
                if (!first.count(name)) first[name] = v;
                EXPECT_EQ(v.originalSize, first[name].originalSize) << path << " " << name;
                // The offset is the visible centre minus the original centre, y up. For hero.png x
                // = 3 + 8 - 10 = 1; its lower edge lies 24 - 2 - 18 = 4 above the bottom, so y = 4
                // + 9 - 12 = 1.
                EXPECT_EQ(v.offset, first[name].offset) << path << " " << name;
                EXPECT_EQ(v.rect.size, first[name].rect.size) << path << " " << name;
            }
        }
    }
    // hero.png: 20x24 with the visible 16x18 at (3,2) from the top-left.
    expectSameFrame(first["hero.png"], {Rect(1, 1, 16, 18), false, Vec2(1, 1), Size(20, 24)}, "hero");
    // coin.png: odd trims give half-pixel offsets; format 0 has a negative original height.
    EXPECT_EQ(first["coin.png"].offset, Vec2(0.5f, 1.f));
    // Both sides come out positive although format 0 stores the height with a minus sign.
    EXPECT_EQ(first["coin.png"].originalSize, Size(9, 9));
}

TEST_F(SpriteFrameCacheTest, ReadsTheGeometryOfEachFormat) {
    // One sheet with a single frame "a" and the geometry it must give. Every case has to load
    // without a log line, so the variations here count as correct input, not as repaired input.
    struct Case {
        const char* what;
        std::string frames;
        int format;  // -1: no metadata
        FrameValues expected;
    };
    // Mixes integers, reals and a number written as a string, because format 0 accepts any of
    // them. The original width of -9 must be read as 9.
    const std::string f0 =
        "<key>x</key><integer>3</integer><key>y</key><real>4</real><key>width</key><string>5</string>"
        "<key>height</key><integer>6</integer><key>offsetX</key><real>-0.5</real>"
        "<key>offsetY</key><integer>1</integer><key>originalWidth</key><integer>-9</integer>"
        "<key>originalHeight</key><real>10</real>";
    // The case without an offset derives it from sourceColorRect {{1,1},{4,2}} in an 8 x 8 sprite:
    // x = 1 + 2 - 4 = -1, y = (8 - 1 - 2) + 1 - 4 = 2. The two format 3 cases write the rotated
    // rect as 3 x 5 and as 5 x 3 and must both give the upright 3 x 5 of spriteSize.
    const Case cases[] = {
        {"format 0 without metadata, numbers of any kind, negative original width",
         entry("a", f0), -1, {Rect(3, 4, 5, 6), false, Vec2(-0.5f, 1), Size(9, 10)}},
        {"format 0 named", entry("a", f0), 0, {Rect(3, 4, 5, 6), false, Vec2(-0.5f, 1), Size(9, 10)}},
        {"format 1 never rotates",
         entry("a", str("frame", "{{1,2},{3,4}}") + str("offset", "{ 1 , -1 }") +
                        str("sourceSize", "{5,8}") + "<key>rotated</key><true/>"),
         1, {Rect(1, 2, 3, 4), false, Vec2(1, -1), Size(5, 8)}},
        {"format 2 rotated",
         entry("a", str("frame", "{{1,2},{3,4}}") + str("offset", "{0.5,0}") +
                        str("sourceSize", "{4,4}") + "<key>rotated</key><true/>"),
         2, {Rect(1, 2, 3, 4), true, Vec2(0.5f, 0), Size(4, 4)}},
        {"format 2 without offset takes it from sourceColorRect",
         entry("a", str("frame", "{{0,0},{4,2}}") + str("sourceColorRect", "{{1,1},{4,2}}") +
                        str("sourceSize", "{8,8}")),
         2, {Rect(0, 0, 4, 2), false, Vec2(-1, 2), Size(8, 8)}},
        {"format 3 upright textureRect",
         entry("a", str("textureRect", "{{7,8},{3,5}}") + str("spriteSize", "{3,5}") +
                        str("spriteOffset", "{-1,0}") + str("spriteSourceSize", "{6,6}") +
                        "<key>textureRotated</key><true/>"),
         3, {Rect(7, 8, 3, 5), true, Vec2(-1, 0), Size(6, 6)}},
        {"format 3 textureRect as stored: the size comes from spriteSize",
         entry("a", str("textureRect", "{{7,8},{5,3}}") + str("spriteSize", "{3,5}") +
                        str("spriteOffset", "{-1,0}") + str("spriteSourceSize", "{6,6}") +
                        "<key>textureRotated</key><true/>"),
         3, {Rect(7, 8, 3, 5), true, Vec2(-1, 0), Size(6, 6)}},
    };
    Texture2D* tex = texture(32, 32);
    for (const auto& c : cases) {
        cache()->removeSpriteFrames();
        testsupport::LogCapture logs;
        // A negative format leaves the metadata out altogether, which must be read in the same way
        // as format 0.
        cache()->addSpriteFramesWithDictionary(sheetXml(c.frames, c.format < 0 ? "" : metadataFormat(c.format)),
                                               tex, "geometry.plist");
        SpriteFrame* f = cache()->getSpriteFrameByName("a");
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(f->getTexture(), tex);
        expectSameFrame(valuesOf(f), c.expected, c.what);
        EXPECT_TRUE(logs.lines.empty()) << c.what << ": " << logs.lines.front();
    }
}

// ---------------------------------------------------------------- aliases and polygons

TEST_F(SpriteFrameCacheTest, AliasesNameTheSameFrame) {
    cache()->addSpriteFramesWithFile(kSheets + "format3.plist");
    SpriteFrame* coin = cache()->getSpriteFrameByName("coin.png");
    ASSERT_NE(coin, nullptr);
    // The same pointer, not an equal copy: an alias is a second name for one frame.
    EXPECT_EQ(cache()->getSpriteFrameByName("money.png"), coin);
    EXPECT_EQ(cache()->getSpriteFrameByName("gold/coin.png"), coin);
    // Names are matched with regard to case.
    EXPECT_EQ(cache()->getSpriteFrameByName("Money.png"), nullptr);

    // An alias may not take another frame's name, nor one an earlier frame claimed.
    testsupport::LogCapture logs;
    cache()->removeSpriteFrames();
    // Takes the raw array items, so that a case can slip in one that is not a string.
    auto aliases = [](const std::string& list) {
        return "<key>aliases</key><array>" + list + "</array>";
    };
    const std::string frame3 = str("spriteSize", "{2,2}") + str("spriteOffset", "{0,0}") +
                               str("spriteSourceSize", "{2,2}");
    // Frame "a" asks for three aliases: "b", the name of another frame; "shared", which is free;
    // and a number, which is no name. Frame "b" then asks for "shared" as well.
    cache()->addSpriteFramesWithDictionary(
        sheetXml(entry("a", str("textureRect", "{{0,0},{2,2}}") + frame3 +
                                aliases("<string>b</string><string>shared</string><integer>4</integer>")) +
                     entry("b", str("textureRect", "{{4,0},{2,2}}") + frame3 + aliases("<string>shared</string>")),
                 metadataFormat(3)),
        texture(8, 8), "aliases.plist");
    SpriteFrame* a = cache()->getSpriteFrameByName("a");
    SpriteFrame* b = cache()->getSpriteFrameByName("b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The first frame to claim an alias keeps it.
    EXPECT_EQ(cache()->getSpriteFrameByName("shared"), a);
    // One line per frame with problems: that of "a" reports both the taken name and the item that
    // is not a name, that of "b" the alias already given to "a".
    ASSERT_EQ(logs.lines.size(), 2u);
    EXPECT_TRUE(logs.contains("sheet 'aliases.plist', frame 'a'"));
    EXPECT_TRUE(logs.contains("alias 'b' already names frame 'b'"));
    EXPECT_TRUE(logs.contains("an alias that is not a name"));
    EXPECT_TRUE(logs.contains("frame 'b': alias 'shared' already names frame 'a'"));
}

TEST_F(SpriteFrameCacheTest, AnAliasCannotTakeTheNameOfARefusedEntry) {
    const std::string dir = tempDir();
    writeImage(dir + "t.png", 16, 16);
    const std::string frame3 = str("spriteSize", "{2,2}") + str("spriteOffset", "{0,0}") +
                               str("spriteSourceSize", "{2,2}");
    // The unusable entry has a rect that cannot be parsed, so no frame is made for it. Its name is
    // still taken, and handing it to good.png as an alias would draw the wrong sprite under that
    // name.
    writeText(dir + "s.plist",
              sheetText(entry("good.png", str("textureRect", "{{0,0},{2,2}}") + frame3 +
                                              "<key>aliases</key><array><string>bad.png</string>"
                                              "<string>other.png</string></array>") +
                            entry("bad.png", str("textureRect", "nope") + frame3),
                        "<key>metadata</key><dict><key>format</key><integer>3</integer>" +
                            str("textureFileName", "t.png") + "</dict>"));
    testsupport::LogCapture logs;
    cache()->addSpriteFramesWithFile(dir + "s.plist");
    SpriteFrame* good = cache()->getSpriteFrameByName("good.png");
    ASSERT_NE(good, nullptr);
    // One refused alias does not cost the frame its other ones.
    EXPECT_EQ(cache()->getSpriteFrameByName("other.png"), good);
    EXPECT_EQ(cache()->getSpriteFrameByName("bad.png"), nullptr);
    EXPECT_TRUE(logs.contains("frame 'good.png': alias 'bad.png' names an entry of the sheet that cannot be used, ignored"));
    // The refused alias is not listed: the list holds entries of the sheet that gave no frame,
    // with the reason, and good.png did give one.
    EXPECT_EQ(cache()->getRefusedFrames(dir + "s.plist"),
              (SpriteFrameCache::RefusedFrames{
                  {"bad.png", "'textureRect' is not a rect {{x,y},{w,h}}: \"nope\""}}));
}

TEST_F(SpriteFrameCacheTest, TheEntriesASheetFileCouldNotUseAreToldWithTheirReasons) {
    const std::string dir = tempDir();
    writeImage(dir + "s.png", 16, 16);  // the texture of a sheet that names none
    const std::string good = entry("a.png", format2("{{0,0},{4,4}}"));
    // Covers both levels of failure: a single entry that is unusable, and a fault of the sheet as
    // a whole (format or texture), for which each entry is listed with the same reason. In the 16
    // x 16 texture a rect starting at x = 20 lies fully outside.
    const struct {
        const char* label;
        std::string frames, metadata;
        SpriteFrameCache::RefusedFrames refused;
    } cases[] = {
        {"all usable", good, metadataFormat(2), {}},
        {"entries refused",
         good + entry("b.png", format2("{{20,0},{4,4}}")) + "<key>c.png</key><string>x</string>" +
             entry("", format2("{{0,0},{4,4}}")),
         metadataFormat(2),
         {{"b.png", "lies outside the 16x16 texture"},
          {"c.png", "is a string, not a dictionary"},
          {"", "a frame needs a name"}}},
        {"format unsupported", good + entry("b.png", format2("{{0,0},{4,4}}")), metadataFormat(9),
         {{"a.png", "format '9' is not supported (0 to 3)"}, {"b.png", "format '9' is not supported (0 to 3)"}}},
        {"texture undecodable", good,
         "<key>metadata</key><dict><key>format</key><integer>2</integer>" + str("textureFileName", "junk.png") +
             "</dict>",
         {{"a.png", "the sheet's texture '" + dir + "junk.png' cannot be loaded"}}},
        {"texture missing", good,
         "<key>metadata</key><dict><key>format</key><integer>2</integer>" + str("textureFileName", "gone") +
             "</dict>",
         {{"a.png", "the sheet's texture '" + dir + "gone' is not found"}}},
    };
    writeText(dir + "junk.png", "not an image");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case overwrites the same path, so the list must be that of the latest load;
        // reasons left from the case before would make the comparison fail.
        writeText(dir + "s.plist", sheetText(c.frames, c.metadata));
        testsupport::LogCapture logs;
        cache()->addSpriteFramesWithFile(dir + "s.plist");
        EXPECT_EQ(cache()->getRefusedFrames(dir + "s.plist"), c.refused);
    }
    // A sheet that was not loaded gives an empty list, just like one without problems.
    EXPECT_TRUE(cache()->getRefusedFrames(dir + "never.plist").empty());
}

TEST_F(SpriteFrameCacheTest, PolygonVerticesAreInTheUntrimmedSpriteAndUvsInTheSheet) {
    // A 100x80 sprite trimmed to 60x50 at left 30, top 10, stored upright and turned: the
    // vertices are the same, the trim inside them; only the texel positions differ.
    const struct {
        // Both cases describe one sprite. `uvs` is the text in the sheet and `texels` what must be
        // read from it, in the same order and unchanged.
        const char* label;
        const char* textureRect;
        bool rotated;
        const char* uvs;
        std::vector<Vec2> texels;
    } cases[] = {
        {"upright", "{{200,300},{60,50}}", false, "200 300 260 300 260 350 200 350",
         {Vec2(200, 300), Vec2(260, 300), Vec2(260, 350), Vec2(200, 350)}},
        {"turned", "{{200,300},{50,60}}", true, "250 300 250 360 200 360 200 300",
         {Vec2(250, 300), Vec2(250, 360), Vec2(200, 360), Vec2(200, 300)}},
    };
    // Content space: y up from the untrimmed sprite's lower-left corner.
    const std::vector<Vec2> corners = {Vec2(30, 70), Vec2(90, 70), Vec2(90, 20), Vec2(30, 20)};
    // Large enough for both regions, which reach to 260 x 350 upright and 250 x 360 turned, so
    // nothing is clipped or logged.
    Texture2D* tex = texture(300, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        cache()->removeSpriteFrames();
        testsupport::LogCapture logs;
        // The offset fits the trim: x = 30 + 30 - 50 = 10 and y = (80 - 10 - 50) + 25 - 40 = 5.
        // When turned clockwise, the sprite's upper-left corner sits at the upper right of the
        // region, at texel (250, 300).
        const std::string body =
            str("textureRect", c.textureRect) + str("spriteSize", "{60,50}") + str("spriteOffset", "{10,5}") +
            str("spriteSourceSize", "{100,80}") + "<key>textureRotated</key>" + (c.rotated ? "<true/>" : "<false/>") +
            str("triangles", "0 1 2 0 2 3") + str("vertices", "30 10 90 10 90 60 30 60") + str("verticesUV", c.uvs);
        cache()->addSpriteFramesWithDictionary(sheetXml(entry("p", body), metadataFormat(3)), tex, "poly.plist");
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
        SpriteFrame* f = cache()->getSpriteFrameByName("p");
        ASSERT_TRUE(f && f->hasPolygonInfo());
        EXPECT_EQ(f->isRotated(), c.rotated);
        const PolygonInfo& p = f->getPolygonInfo();
        EXPECT_EQ(p.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
        ASSERT_EQ(p.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(p.vertices[i].vertices, corners[i]) << i;
            EXPECT_EQ(p.vertices[i].texCoords, c.texels[i]) << i;
            // The sheet has no vertex colours; white leaves the texture's own colours as they are.
            EXPECT_EQ(p.vertices[i].colors, Color4B::WHITE) << i;
        }
    }
}

TEST_F(SpriteFrameCacheTest, BrokenPolygonDataLeavesARectangle) {
    const struct {
        // The three polygon strings of one case, of which a single one is at fault, so the one
        // expected line can be tied to it. Indices run from 0 to 2 for three vertices, which rules
        // out 3, -1 and 1.5 alike.
        std::string triangles, vertices, uvs;
        const char* problem;
    } cases[] = {
        {"0 1 2", "0 0 4 0 4", "0 0 4 0 4 4", "'vertices' has 5 numbers"},
        {"0 1 2", "0 0 4 0 4 4", "0 0 4 0", "'vertices' has 3 points but 'verticesUV' 2"},
        {"0 1 3", "0 0 4 0 4 4", "0 0 4 0 4 4", "not one of its 3 vertices"},
        {"0 1 -1", "0 0 4 0 4 4", "0 0 4 0 4 4", "not one of its 3 vertices"},
        {"0 1.5 2", "0 0 4 0 4 4", "0 0 4 0 4 4", "not one of its 3 vertices"},
        {"0 1", "0 0 4 0 4 4", "0 0 4 0 4 4", "'triangles' has 2 indices"},
        {"", "0 0 4 0 4 4", "0 0 4 0 4 4", "'triangles' has 0 indices"},
        {"0 1 2", "0 0 4 0 4 nan", "0 0 4 0 4 4", "'vertices' is not a list of numbers"},
        {"0,1,2", "0 0 4 0 4 4", "0 0 4 0 4 4", "'triangles' is not a list of numbers"},
    };
    Texture2D* tex = texture(8, 8);
    // A valid frame without its polygon. The sprite can therefore still be used when the polygon
    // is dropped.
    const std::string base = str("textureRect", "{{0,0},{4,4}}") + str("spriteSize", "{4,4}") +
                             str("spriteOffset", "{0,0}") + str("spriteSourceSize", "{4,4}");
    for (const auto& c : cases) {
        cache()->removeSpriteFrames();
        testsupport::LogCapture logs;
        cache()->addSpriteFramesWithDictionary(
            sheetXml(entry("p", base + str("triangles", c.triangles) + str("vertices", c.vertices) +
                                    str("verticesUV", c.uvs)),
                     metadataFormat(3)),
            tex, "poly.plist");
        SpriteFrame* f = cache()->getSpriteFrameByName("p");
        ASSERT_NE(f, nullptr) << c.problem;
        // The polygon is dropped as a whole. Keeping the part that could be read would draw a
        // shape with pieces missing.
        EXPECT_FALSE(f->hasPolygonInfo()) << c.problem;
        // One line although several of the strings may no longer fit together.
        ASSERT_EQ(logs.lines.size(), 1u) << c.problem;
        EXPECT_TRUE(logs.contains(c.problem)) << logs.lines[0];
        EXPECT_TRUE(logs.contains("drawn as a rectangle")) << logs.lines[0];
    }
    // More vertices than 16-bit indices can reach.
    std::string many;
    // Runs 65537 times and adds one vertex "1 1 " each time, one more than the 65536 that the
    // indices 0 to 65535 can name. The triangle itself uses small indices, so the count alone is
    // what is refused.
    for (int i = 0; i <= 65536; ++i) many += "1 1 ";
    {
        testsupport::LogCapture logs;
        cache()->addSpriteFramesWithDictionary(
            sheetXml(entry("m", base + str("triangles", "0 1 2") + str("vertices", many) + str("verticesUV", many)),
                     metadataFormat(3)),
            tex, "poly.plist");
        ASSERT_NE(cache()->getSpriteFrameByName("m"), nullptr);
        EXPECT_FALSE(cache()->getSpriteFrameByName("m")->hasPolygonInfo());
        EXPECT_TRUE(logs.contains("'vertices' has more than 65536 vertices"));
    }
    // Only part of the polygon keys.
    testsupport::LogCapture logs;
    // A polygon needs all three lists. One without the others is reported, and the frame stays as
    // a rectangle.
    cache()->addSpriteFramesWithDictionary(
        sheetXml(entry("q", base + str("triangles", "0 1 2")), metadataFormat(3)), tex, "poly.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("q"), nullptr);
    EXPECT_TRUE(logs.contains("polygon needs 'triangles', 'vertices' and 'verticesUV'"));
}

// ---------------------------------------------------------------- bad input

TEST_F(SpriteFrameCacheTest, BadFramesAreLoggedOnceAndTheRestIsUsed) {
    // One faulty frame, "bad". `registered` separates the faults that leave no usable rect, where
    // the frame is refused, from those where a default or clipping gives a usable frame with a
    // warning.
    struct Case {
        std::string body;    // the frame's dictionary contents, or a whole value after its key
        bool isDict;
        bool registered;
        const char* problem;
        // Most cases are format 2 and leave this out; the format 0 and format 3 cases set it.
        int format = 2;
    };
    // Rotation decides one of the clipping cases: {{0,30},{4,2}} would fit upright into 32 rows,
    // but turned it is 2 wide and 4 high and covers rows 30 to 33. {{29,0},{4,2}} sticks out by
    // one column. {{-4,0},{4,4}} ends exactly at column 0, so nothing of it is inside and it is
    // refused.
    const Case cases[] = {
        {"<string>{{0,0},{4,4}}</string>", false, false, "is a string, not a dictionary"},
        {"<array/>", false, false, "is an array, not a dictionary"},
        {str("offset", "{0,0}"), true, false, "no 'frame'"},
        {"<key>frame</key><dict/>", true, false, "'frame' is a dictionary, not a rect"},
        {format2("{{1,2},{3}}"), true, false, "'frame' is not a rect {{x,y},{w,h}}: \"{{1,2},{3}}\""},
        {format2("{{0,0},{-4,4}}"), true, false, "size -4x4 is not positive"},
        {format2("{{0,0},{4,0}}"), true, false, "size 4x0 is not positive"},
        {format2("{{0,0},{1e30,4}}"), true, false, "is not a rect"},
        {format2("{{nan,0},{4,4}}"), true, false, "is not a rect"},
        {format2("{{40,0},{4,4}}"), true, false, "lies outside the 32x32 texture"},
        {format2("{{-4,0},{4,4}}"), true, false, "lies outside the 32x32 texture"},
        {format2("{{0,30},{4,2}}", "<key>rotated</key><true/>"), true, true, "lies partly outside the 32x32 texture, clipped"},
        {format2("{{29,0},{4,2}}"), true, true, "lies partly outside"},
        {format2("{{-1,-1},{4,4}}"), true, true, "lies partly outside"},
        {str("frame", "{{0,0},{4,4}}") + "<key>offset</key><integer>3</integer>" + str("sourceSize", "{4,4}"),
         true, true, "'offset' is a number, not a point {x,y}"},
        {str("frame", "{{0,0},{4,4}}") + str("offset", "{0,0}"), true, true, "no 'sourceSize', using the frame size"},
        {format2("{{0,0},{4,4}}", "<key>rotated</key><string>maybe</string>"), true, true, "'rotated' is not a boolean"},
        {str("frame", "{{0,0},{4,4}}") + str("offset", "{0,0}") + str("sourceSize", "{-4,4}"), true, true,
         "original size is not positive, using the frame size"},
        {"<key>x</key><string>abc</string><key>y</key><integer>0</integer><key>width</key><integer>2</integer>"
         "<key>height</key><integer>2</integer>",
         true, false, "'x' is not a number: \"abc\"", 0},
        {"<key>x</key><dict/><key>y</key><integer>0</integer><key>width</key><integer>2</integer>"
         "<key>height</key><integer>2</integer>",
         true, false, "'x' is a dictionary, not a number", 0},
        {"<key>x</key><real>1e300</real><key>y</key><integer>0</integer><key>width</key><integer>2</integer>"
         "<key>height</key><integer>2</integer>",
         true, false, "'x' is out of range", 0},
        {str("textureRect", "{{0,0},{4,4}}") + str("spriteSize", "{4,4}") + str("spriteOffset", "{0,0}") +
             str("spriteSourceSize", "{4,4}") + "<key>aliases</key><string>b</string>",
         true, true, "'aliases' is a string, not an array", 3},
    };
    Texture2D* tex = texture(32, 32);
    for (const auto& c : cases) {
        cache()->removeSpriteFrames();
        testsupport::LogCapture logs;
        // A case that is not a dictionary puts its value straight after the key, in the place
        // where the frame's dictionary belongs.
        const std::string bad = c.isDict ? entry("bad", c.body) : "<key>bad</key>" + c.body;
        // The format applies to the whole sheet, so the sound neighbour has to be written in the
        // same format as the bad frame. It must load in each case, which shows that one bad entry
        // does not cost the others.
        const std::string good = c.format == 0
            ? entry("good", "<key>x</key><integer>8</integer><key>y</key><integer>8</integer>"
                            "<key>width</key><integer>2</integer><key>height</key><integer>2</integer>"
                            "<key>offsetX</key><integer>0</integer><key>offsetY</key><integer>0</integer>"
                            "<key>originalWidth</key><integer>2</integer><key>originalHeight</key><integer>2</integer>")
            : c.format == 3 ? entry("good", str("textureRect", "{{8,8},{2,2}}") + str("spriteSize", "{2,2}") +
                                              str("spriteOffset", "{0,0}") + str("spriteSourceSize", "{2,2}"))
                            : entry("good", format2("{{8,8},{2,2}}"));
        cache()->addSpriteFramesWithDictionary(sheetXml(bad + good, metadataFormat(c.format)), tex, "bad.plist");
        EXPECT_NE(cache()->getSpriteFrameByName("good"), nullptr) << c.problem;
        EXPECT_EQ(cache()->getSpriteFrameByName("bad") != nullptr, c.registered) << c.problem;
        // Exactly one line also proves that the sound frame was read without complaint.
        ASSERT_EQ(logs.lines.size(), 1u) << c.problem;
        const std::string& line = logs.lines[0];
        // The wording tells the two outcomes apart: a frame that was kept is reported as a remark
        // on the sheet, one that was refused as a failure to add it.
        const char* where = c.registered ? "sheet 'bad.plist', frame 'bad': "
                                         : "cannot add a frame of 'bad.plist': frame 'bad': ";
        EXPECT_NE(line.find(where), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    }
}

TEST_F(SpriteFrameCacheTest, SeveralProblemsOfOneFrameShareOneLine) {
    testsupport::LogCapture logs;
    // This frame has three faults at once: a dictionary where a boolean belongs, no source size
    // and no offset. None of them prevents its use, so it is registered with defaults and they are
    // reported together.
    cache()->addSpriteFramesWithDictionary(
        sheetXml(entry("a", str("frame", "{{0,0},{4,4}}") + "<key>rotated</key><dict/>"), metadataFormat(2)),
        texture(8, 8), "many.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("a"), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(logs.contains("'rotated' is not a boolean"));
    EXPECT_TRUE(logs.contains("no 'sourceSize'"));
    EXPECT_TRUE(logs.contains("no 'offset'"));
}

TEST_F(SpriteFrameCacheTest, UnusableSheetsRegisterNothing) {
    const struct {
        // The complete contents of the top dictionary. sheetXml() is of no use here as it puts in
        // a valid `frames` dictionary.
        std::string xml;  // top-level entries
        const char* problem;
    } cases[] = {
        {"<key>frames</key><string>a</string>", "'frames' is not a dictionary"},
        {"<key>sprites</key><dict/>", "no 'frames' dictionary"},
        {"<key>frames</key><dict>" + entry("a", format2("{{0,0},{4,4}}")) + "</dict>" + metadataFormat(4),
         "format '4' is not supported"},
        {"<key>frames</key><dict>" + entry("a", format2("{{0,0},{4,4}}")) +
             "</dict><key>metadata</key><dict><key>format</key><string>two</string></dict>",
         "format 'two' is not supported"},
    };
    Texture2D* tex = texture(8, 8);
    for (const auto& c : cases) {
        testsupport::LogCapture logs;
        const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + c.xml + "</dict></plist>";
        cache()->addSpriteFramesWithDictionary(
            FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()),
            tex, "sheet.plist");
        // The two cases with an unsupported format do contain a sound frame "a". It must not be
        // read by guessing at another format.
        EXPECT_EQ(cache()->getSpriteFrameByName("a"), nullptr) << c.problem;
        ASSERT_EQ(logs.lines.size(), 1u) << c.problem;
        EXPECT_TRUE(logs.contains("cannot read sheet 'sheet.plist': ")) << logs.lines[0];
        EXPECT_TRUE(logs.contains(c.problem)) << logs.lines[0];
    }
    // Metadata of the wrong type: read as format 0, as a sheet without metadata would be.
    testsupport::LogCapture logs;
    // The frame is written in format 0, so it can only load if the unusable metadata is treated as
    // absent and not as a reason to refuse the sheet.
    cache()->addSpriteFramesWithDictionary(
        sheetXml(entry("a", "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                            "<key>width</key><integer>2</integer><key>height</key><integer>2</integer>"
                            "<key>offsetX</key><integer>0</integer><key>offsetY</key><integer>0</integer>"
                            "<key>originalWidth</key><integer>2</integer><key>originalHeight</key><integer>2</integer>"),
                 "<key>metadata</key><string>x</string>"),
        tex, "sheet.plist");
    EXPECT_NE(cache()->getSpriteFrameByName("a"), nullptr);
    EXPECT_TRUE(logs.contains("'metadata' is a string, not a dictionary; reading format 0"));
    // No texture.
    logs.lines.clear();
    // Frame "a" was registered by the step before and would make the next check fail if it stayed.
    cache()->removeSpriteFrames();
    // A valid sheet with a null texture: nothing is registered, as a frame without a texture could
    // not be drawn.
    cache()->addSpriteFramesWithDictionary(sheetXml(entry("a", format2("{{0,0},{4,4}}")), metadataFormat(2)),
                                           nullptr, "sheet.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("a"), nullptr);
    EXPECT_TRUE(logs.contains("cannot add the frames of 'sheet.plist': no texture"));
}

TEST_F(SpriteFrameCacheTest, MissingFilesAreLoggedByName) {
    const std::string dir = tempDir();
    // A sheet whose texture does not exist, one whose named texture has no file with any
    // image extension, a file that is not a property list, one too large to read, and no
    // file at all.
    writeText(dir + "lonely.plist", sheetText(entry("a", format2("{{0,0},{4,4}}")), metadataFormat(2)));
    writeText(dir + "named.plist",
              sheetText(entry("b", format2("{{0,0},{4,4}}")),
                        "<key>metadata</key><dict><key>format</key><integer>2</integer>" +
                            str("textureFileName", "ghost") + "</dict>"));
    writeText(dir + "junk.plist", "not a property list");
    writeText(dir + "huge.plist", "<?xml");
    // 5 << 30 is 5368709120 bytes, the number expected in the message. The file takes hardly any
    // room on disk, and the load must give up on its size, before reading it.
    fs::resize_file(dir + "huge.plist", 5ull << 30);  // sparse
    const struct {
        // The sheet to load and the part of the log that must name the file at fault: the texture
        // where that is what is missing, otherwise the sheet.
        std::string sheet;
        std::string fragment;
    } cases[] = {
        {dir + "lonely.plist", "its texture '" + dir + "lonely.png' did not load"},
        {dir + "named.plist", "no texture '" + dir + "ghost' with a known image extension"},
        {dir + "junk.plist", "cannot load sheet '" + dir + "junk.plist'"},
        {dir + "huge.plist",
         "cannot read '" + dir + "huge.plist': its 5368709120 bytes are more than the limit of 268435456 bytes"},
        {dir + "absent.plist", "cannot load sheet '" + dir + "absent.plist': no such file"},
        {"", "cannot load sheet '': no such file"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture logs;
        cache()->addSpriteFramesWithFile(c.sheet);
        // Looks for the fragment in any line, as one failure may be reported by more than one part
        // of the program. back() is guarded since the list may be empty when this check fails.
        EXPECT_TRUE(logs.contains(c.fragment)) << c.sheet << ": " << (logs.lines.empty() ? "" : logs.lines.back());
        // A sheet that failed must not count as loaded, whether the fault lies in the sheet itself
        // or in its texture.
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(c.sheet));
    }
    // Sheets without a texture must leave none of their frames behind, even though the frames
    // themselves were well formed.
    EXPECT_EQ(cache()->getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("b"), nullptr);
}

// ---------------------------------------------------------------- textures and freshness

TEST_F(SpriteFrameCacheTest, FindsTheTextureAsTheSheetSays) {
    const struct {
        const char* sheet;
        const char* texture;
    } cases[] = {
        {"format0.plist", "format0.png"},             // no metadata: the sheet's name
        {"format1.plist", "format1.png"},             // named with its extension
        {"format2.plist", "format2.png"},             // named without one
        {"format3.plist", "textures/format3.png"},    // beside the sheet, in a sub-folder
    };
    // There is no need to empty the cache here: each sheet file replaces the frames of the one
    // before, so coin.png is the current sheet's.
    for (const auto& c : cases) {
        cache()->addSpriteFramesWithFile(kSheets + c.sheet);
        SpriteFrame* f = cache()->getSpriteFrameByName("coin.png");
        ASSERT_TRUE(f && f->getTexture()) << c.sheet;
        // Compared as paths, element by element, so that a doubled slash makes no difference.
        EXPECT_EQ(fs::path(f->getTexture()->getPath()), fs::path(kSheets + c.texture)) << c.sheet;
    }
    // A texture name of the wrong type is reported and the sheet's name used instead.
    const std::string dir = tempDir();
    // The number 7 is no file name, so the loader falls back on the sheet's own name with .png,
    // which is the odd.png written next.
    writeText(dir + "odd.plist", sheetText(entry("a", format2("{{0,0},{4,4}}")),
                                           "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                           "<key>textureFileName</key><integer>7</integer></dict>"));
    writeImage(dir + "odd.png", 8, 8);
    testsupport::LogCapture logs;
    cache()->addSpriteFramesWithFile(dir + "odd.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("a")->getTexture()->getPath(), dir + "odd.png");
    EXPECT_TRUE(logs.contains("sheet '" + dir + "odd.plist': 'textureFileName' is a number, not a string"));
    // An explicit texture wins over the sheet's.
    cache()->addSpriteFramesWithFile(kSheets + "format2.plist", kSheets + "format1.png");
    // The second argument names the texture of another sheet, and it is used although
    // format2.plist names its own.
    EXPECT_EQ(fs::path(cache()->getSpriteFrameByName("coin.png")->getTexture()->getPath()),
              fs::path(kSheets + "format1.png"));
}

TEST_F(SpriteFrameCacheTest, ATextureWithoutExtensionPrefersPng) {
    const std::string dir = tempDir();
    writeText(dir + "s.plist", sheetText(entry("a", format2("{{0,0},{4,4}}")),
                                         "<key>metadata</key><dict><key>format</key><integer>2</integer>" +
                                             str("textureFileName", "art") + "</dict>"));
    // At first there is just the JPEG, so the search has to go on past the missing art.png.
    writeImage(dir + "art.jpg", 8, 8);
    cache()->addSpriteFramesWithFile(dir + "s.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("a")->getTexture()->getPath(), dir + "art.jpg");
    writeImage(dir + "art.png", 8, 8);
    cache()->addSpriteFramesWithFile(dir + "s.plist");
    // With both files there, PNG wins. The texture's extension is worked out anew on each load;
    // the earlier choice of art.jpg does not stick.
    EXPECT_EQ(cache()->getSpriteFrameByName("a")->getTexture()->getPath(), dir + "art.png");
}

TEST_F(SpriteFrameCacheTest, ALaterSheetReplacesFramesOfTheSameName) {
    cache()->addSpriteFramesWithFile(kSheets + "format1.plist");
    // Drops the pool's references, which leaves the cache as the owner of the frames and makes the
    // count below exact.
    PoolManager::getInstance()->getCurrentPool()->clear();
    SpriteFrame* old = cache()->getSpriteFrameByName("hero.png");
    ASSERT_NE(old, nullptr);
    // Keeps the old frame alive past its replacement, so that its count can be read. It is the
    // test's reference alone that remains afterwards.
    old->retain();
    cache()->addSpriteFramesWithFile(kSheets + "format2.plist");
    SpriteFrame* now = cache()->getSpriteFrameByName("hero.png");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    // Format 1 does not rotate, so a rotated hero.png can only be the frame from the second sheet.
    EXPECT_TRUE(now->isRotated());
    EXPECT_EQ(fs::path(now->getTexture()->getPath()), fs::path(kSheets + "format2.png"));
    EXPECT_EQ(old->getReferenceCount(), 1u);  // the cache let go of it
    old->release();
    // Its frames have been replaced, so the earlier sheet no longer counts as loaded.
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(kSheets + "format1.plist"));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(kSheets + "format2.plist"));
}

TEST_F(SpriteFrameCacheTest, ASheetChangedOnDiskIsReadAgain) {
    const std::string dir = tempDir();
    const std::string meta = metadataFormat(2);
    writeImage(dir + "s.png", 16, 16);
    // Two frames, so that the repacked sheet can move one and leave the other out.
    writeText(dir + "s.plist", sheetText(entry("a", format2("{{0,0},{4,4}}")) + entry("b", format2("{{8,8},{4,4}}")), meta));
    cache()->addSpriteFramesWithFile(dir + "s.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("b"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("a")->getTexture()->getPixelsWide(), 16);

    // Repacked: "a" moved, "b" gone, the texture grew.
    writeImage(dir + "s.png", 24, 16);
    writeText(dir + "s.plist", sheetText(entry("a", format2("{{2,3},{4,4}}")), meta));
    // Same path as before. Having been loaded once must not stop the sheet and its texture from
    // being read again.
    cache()->addSpriteFramesWithFile(dir + "s.plist");
    SpriteFrame* a = cache()->getSpriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getRect().equals(Rect(2, 3, 4, 4)));
    // 24 instead of 16 pixels shows that the texture was decoded again; new rects on the old
    // pixels would cut out the wrong parts.
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 24);
    // Frames that the new version no longer lists must go, not just be overwritten where a name
    // recurs.
    EXPECT_EQ(cache()->getSpriteFrameByName("b"), nullptr);

    // Broken now: nothing of it is left to be mistaken for the current sheet.
    writeText(dir + "s.plist", "<plist");
    testsupport::LogCapture logs;
    // A failed load must also remove the frames of the earlier good version. Leaving "a" in place
    // would export outdated pictures as though the sheet were fine.
    cache()->addSpriteFramesWithFile(dir + "s.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("a"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(dir + "s.plist"));
    EXPECT_TRUE(logs.contains(dir + "s.plist"));
}

TEST_F(SpriteFrameCacheTest, AnUnusableEntryHidesTheFrameOfThatNameFromAnotherSheet) {
    cache()->addSpriteFramesWithFile(kSheets + "format2.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("hero.png"), nullptr);
    const std::string dir = tempDir();
    writeImage(dir + "later.png", 16, 16);
    writeText(dir + "later.plist",
              sheetText("<key>hero.png</key><string>not a frame</string>" + entry("b", format2("{{0,0},{4,4}}")),
                        metadataFormat(2)));
    testsupport::LogCapture logs;
    cache()->addSpriteFramesWithFile(dir + "later.plist");
    // The entry in the later sheet is unusable, but the name belongs to that sheet now. Null is
    // the right answer; the picture from format2.plist would be a different sprite under the same
    // name.
    EXPECT_EQ(cache()->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("b"), nullptr);
    EXPECT_TRUE(logs.contains("hero.png"));
}

TEST_F(SpriteFrameCacheTest, ASheetWhoseTextureFailsHidesTheFramesOfItsNamesFromAnotherSheet) {
    // The texture fails in two ways: there is no such file, or there is one that cannot be
    // decoded.
    struct Case {
        const char* name;
        const char* textureName;  // in the later sheet's metadata
        bool corruptFileThere;
    };
    const Case cases[] = {
        {"texture missing", "gone.png", false},
        {"texture undecodable", "broken.png", true},
    };
    // Frames added by hand, which a later sheet file does not drop as a whole.
    const ValueMap format2Sheet = FileUtils::getInstance()->getValueMapFromFile(kSheets + "format2.plist");
    Texture2D* format2Texture = texture(64, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache()->removeSpriteFrames();
        cache()->addSpriteFramesWithDictionary(format2Sheet, format2Texture, "format2.plist");
        ASSERT_NE(cache()->getSpriteFrameByName("hero.png"), nullptr);
        const std::string dir = tempDir();
        if (c.corruptFileThere) writeText(dir + c.textureName, "not an image");
        writeText(dir + "later.plist",
                  sheetText(entry("hero.png", format2("{{0,0},{4,4}}")),
                            "<key>metadata</key><dict><key>format</key><integer>2</integer>" +
                                str("textureFileName", c.textureName) + "</dict>"));
        testsupport::LogCapture logs;
        cache()->addSpriteFramesWithFile(dir + "later.plist");
        // The later sheet's texture failed, yet the sheet still claims the name it lists.
        EXPECT_EQ(cache()->getSpriteFrameByName("hero.png"), nullptr);
        // The later sheet does not mention coin.png, so the frame added by hand stays.
        EXPECT_NE(cache()->getSpriteFrameByName("coin.png"), nullptr);
        EXPECT_TRUE(logs.contains(c.textureName));
    }
    // The same rule for a sheet given as a dictionary: without a texture it cannot supply
    // coin.png, but it still removes the older frame of that name.
    cache()->addSpriteFramesWithDictionary(sheetXml(entry("coin.png", format2("{{0,0},{4,4}}"))), nullptr,
                                           "memory");
    EXPECT_EQ(cache()->getSpriteFrameByName("coin.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ASheetFileDropsEarlierSheetFilesButNotFramesAddedByHand) {
    // Comes with a pool reference; the cache takes its own when the frame is added, and removing
    // frames of sheet files must not touch it.
    SpriteFrame* byHand = SpriteFrame::createWithTexture(texture(4, 4), Rect(0, 0, 2, 2));
    cache()->addSpriteFrame(byHand, "by hand");
    cache()->addSpriteFramesWithDictionary(sheetXml(entry("from memory", format2("{{0,0},{4,4}}")), metadataFormat(2)),
                                           texture(8, 8), "memory");
    cache()->addSpriteFramesWithFile(kSheets + "format2.plist");
    // Loading the second file drops the whole of the first, including names such as hero.png that
    // the new sheet does not contain.
    cache()->addSpriteFramesWithFile(kSheets + "polygon.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("ell.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("hero.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(kSheets + "format2.plist"));

    // Going back reads the first sheet again and drops the polygon sheet in turn, so the rule
    // holds in both directions.
    cache()->addSpriteFramesWithFile(kSheets + "format2.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("ell.png"), nullptr);
    EXPECT_EQ(fs::path(cache()->getSpriteFrameByName("coin.png")->getTexture()->getPath()),
              fs::path(kSheets + "format2.png"));
    // Two sheet changes later the frame is still the same object, and so is the one that came from
    // a dictionary still there.
    EXPECT_EQ(cache()->getSpriteFrameByName("by hand"), byHand);
    EXPECT_NE(cache()->getSpriteFrameByName("from memory"), nullptr);
}

// Converting one sheet after another must not keep every texture: what the caches hold
// afterwards is the latest sheet's.
TEST_F(SpriteFrameCacheTest, TexturesOfEarlierSheetsAreLetGo) {
    const std::string dir = tempDir();
    // Goes up and then down: 96, 160 and 64 pixels a side take 36864, 102400 and 16384 bytes. The
    // last step shows that the memory held shrinks again.
    const int sides[] = {96, 160, 64};
    for (int side : sides) {
        const std::string name = dir + "s" + std::to_string(side);
        writeImage(name + ".png", side, side);
        writeText(name + ".plist", sheetText(entry("f" + std::to_string(side) + ".png", format2("{{0,0},{4,4}}")),
                                             metadataFormat(2)));
    }
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // The texture cache is shared, so the byte counts below are exact only when it starts out
    // empty.
    textures->removeAllTextures();
    size_t largest = 0;
    std::string previous;
    for (int side : sides) {
        SCOPED_TRACE(side);
        const std::string name = dir + "s" + std::to_string(side);
        const std::string frameName = "f" + std::to_string(side) + ".png";
        cache()->addSpriteFramesWithFile(name + ".plist");
        // Objects released through the pool are freed when it is cleared, so the count has to wait
        // for this.
        PoolManager::getInstance()->getCurrentPool()->clear();
        ASSERT_NE(cache()->getSpriteFrameByName(frameName), nullptr);
        // Four bytes per pixel. The total must equal this one texture; a kept predecessor would
        // add its own bytes on top.
        const size_t own = size_t(side) * side * 4;
        largest = std::max(largest, own);
        EXPECT_EQ(textures->getTotalBytes(), own);
        EXPECT_LE(textures->getTotalBytes(), largest);
        if (!previous.empty()) {
            // Looks the earlier texture up by its file path, which is its key in the cache.
            EXPECT_EQ(textures->getTextureForKey(previous), nullptr);
        }
        previous = name + ".png";

        // The same sheet again keeps its texture, not decoded a second time (a new texture
        // would carry the plain path).
        Texture2D* texture = cache()->getSpriteFrameByName(frameName)->getTexture();
        // Marks this texture object. If the file were decoded again for the second load, the new
        // object would carry the plain path and the mark would be missing.
        texture->setPath(texture->getPath() + " (first)");
        cache()->addSpriteFramesWithFile(name + ".plist");
        EXPECT_EQ(cache()->getSpriteFrameByName(frameName)->getTexture()->getPath(), name + ".png (first)");
        PoolManager::getInstance()->getCurrentPool()->clear();  // as every frame of the main loop does
    }
    textures->removeAllTextures();
}

// ---------------------------------------------------------------- single frames

TEST_F(SpriteFrameCacheTest, SingleFramesAreRetainedWhileRegistered) {
    Texture2D* tex = texture(4, 4);
    SpriteFrame* f = SpriteFrame::createWithTexture(tex, Rect(0, 0, 2, 2));
    // The frame starts with the pool's reference. Retaining it before the pool is cleared leaves
    // exactly the test's one, from which the counting below begins.
    f->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(tex->getReferenceCount(), 2u);  // the test's and the frame's
    cache()->addSpriteFrame(f, "one");
    cache()->addSpriteFrame(f, "two");
    cache()->addSpriteFrame(f, "one");  // again under the same name: no extra reference
    cache()->addSpriteFrame(nullptr, "none");
    // One reference of the test's plus one for each of the names "one" and "two". Adding it again
    // under "one" leaves the count alone, and the null frame is ignored.
    EXPECT_EQ(f->getReferenceCount(), 3u);
    EXPECT_EQ(cache()->getSpriteFrameByName("one"), f);
    EXPECT_EQ(cache()->getSpriteFrameByName("none"), nullptr);
    cache()->removeSpriteFrameByName("one");
    // Removing a name that is no longer there must do nothing. A second release here would take
    // away the reference held for "two".
    cache()->removeSpriteFrameByName("one");
    EXPECT_EQ(cache()->getSpriteFrameByName("one"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("two"), f);
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameByName("two"), nullptr);
    // With the cache emptied the test's own reference is left, so the release that follows
    // destroys the frame.
    EXPECT_EQ(f->getReferenceCount(), 1u);
    f->release();
    // The frame gave up its texture when it was destroyed; what remains is the fixture's
    // reference, released in TearDown.
    EXPECT_EQ(tex->getReferenceCount(), 1u);
}

}  // namespace
