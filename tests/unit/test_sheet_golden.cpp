// Every frame of the fixture sheets, drawn the way the exporter draws it, must give back the
// packer's original sprite bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "TestSupport.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

const std::string kSheets = std::string(SPRINDLE_FIXTURES) + "/sheets/";

struct ImageDeleter {
    // Images are reference counted, so the pointer gives back its reference and does not delete
    // the object.
    void operator()(Image* image) const { image->release(); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// The frame drawn at the origin of a target of its original size; null when the cache
// has no such frame.
ImagePtr renderFrame(const std::string& name) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(0, 0);
    const Size size = sprite->getContentSize();
    RenderTexture* target = RenderTexture::create(int(size.width), int(size.height));
    if (!target) return nullptr;
    // Visiting only queues the drawing. The pixels exist once render() has run, so newImage() has
    // to come after it.
    target->begin();
    sprite->visit();
    target->end();
    Director::getInstance()->getRenderer()->render();
    // Asks for the top row first, the row order in which the image files are loaded for
    // comparison.
    return ImagePtr(target->newImage(true));
}

ImagePtr loadImage(const std::string& path) {
    ImagePtr image(new Image());
    // When loading fails, the image is released on return and the caller gets null.
    return image->initWithImageFile(path) ? std::move(image) : nullptr;
}

// (x, y) of the first pixel that differs, for the failure message.
std::string firstDifference(const Image& a, const Image& b) {
    const unsigned char* p = a.getData();
    const unsigned char* q = b.getData();
    // Steps through whole pixels of 4 bytes. Only the length of a is looked at, so the caller must
    // have checked that b is as long. In an image 10 pixels wide, a difference at i = 92 is pixel
    // 23 and is reported as (3,2).
    for (size_t i = 0; i < a.getDataLen(); i += 4) {
        if (std::equal(p + i, p + i + 4, q + i)) continue;
        const size_t pixel = i / 4;
        char buf[160];
        std::snprintf(buf, sizeof buf, "pixel (%zu,%zu): got %u,%u,%u,%u, want %u,%u,%u,%u",
                      pixel % size_t(a.getWidth()), pixel / size_t(a.getWidth()), p[i], p[i + 1],
                      p[i + 2], p[i + 3], q[i], q[i + 1], q[i + 2], q[i + 3]);
        return buf;
    }
    return "none";
}

void expectFrameIs(const std::string& frame, const std::string& originalPath, const std::string& sheet) {
    SCOPED_TRACE(sheet + ": " + frame);
    ImagePtr want = loadImage(originalPath);
    // An ASSERT here leaves only this helper, so a caller looping over frames still goes on to the
    // next one.
    ASSERT_TRUE(want) << originalPath;
    ImagePtr got = renderFrame(frame);
    ASSERT_TRUE(got) << "no frame";
    // The sizes are settled before the bytes, because the comparison below reads as many bytes
    // from the original as the drawn image has.
    ASSERT_EQ(got->getWidth(), want->getWidth());
    ASSERT_EQ(got->getHeight(), want->getHeight());
    ASSERT_EQ(got->getDataLen(), want->getDataLen());
    EXPECT_TRUE(std::equal(got->getData(), got->getData() + got->getDataLen(), want->getData()))
        << firstDifference(*got, *want);
}

// Frame name -> original file, for every original under `folder` (a frame not named
// *.png has its original at <name>.png).
std::vector<std::pair<std::string, std::string>> originalsIn(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        // The path below the folder, with forward slashes on every platform, is the frame name, as
        // in "walk/01.png".
        std::string name = fs::relative(e.path(), folder).generic_string();
        // For "x.jpg.png" the stem "x.jpg" still has an extension, so the last 4 characters go and
        // the frame is "x.jpg". For "hero.png" the stem is "hero" and the name stays whole.
        if (fs::path(name).stem().has_extension()) name.resize(name.size() - 4);  // "x.jpg.png"
        out.emplace_back(name, e.path().string());
    }
    return out;
}

class SheetGolden : public testsupport::HeadlessTest {
protected:

    void expectSheet(const std::string& sheet, const std::string& originals) {
        testsupport::LogCapture logs;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
        const auto frames = originalsIn(originals);
        // Without this, an empty folder would pass with no frame compared.
        ASSERT_FALSE(frames.empty()) << originals;
        for (const auto& [name, path] : frames) expectFrameIs(name, path, sheet);
    }
};

TEST_F(SheetGolden, EveryFrameOfEveryFormatIsTheOriginalSprite) {
    const struct {
        const char* sheet;
        const char* originals;
    } cases[] = {
        {"format0.plist", "originals"},         {"format0_binary.plist", "originals"},
        {"format1.plist", "originals"},         {"format1_binary.plist", "originals"},
        {"format2.plist", "originals"},         {"format2_binary.plist", "originals"},
        {"format3.plist", "originals"},         {"format3_binary.plist", "originals"},
        {"polygon.plist", "polygon_originals"}, {"polygon_binary.plist", "polygon_originals"},
    };
    for (const auto& c : cases) {
        // Most of these sheets use the same frame names, so frames left from the previous one
        // could stand in for frames that this one failed to register.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        expectSheet(kSheets + c.sheet, kSheets + c.originals);
    }
    // The format-3 aliases of coin.png.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheets + "format3.plist");
    // An alias has no original file under its own name, so the walk over the folder does not reach
    // it.
    expectFrameIs("money.png", kSheets + "originals/coin.png", "format3.plist");
    expectFrameIs("gold/coin.png", kSheets + "originals/coin.png", "format3.plist");
}

TEST_F(SheetGolden, TheSampleSheetGivesItsOriginals) {
    expectSheet(std::string(SPRINDLE_SOURCE_DIR) + "/input/sample.plist", kSheets + "sample_originals");
}

TEST_F(SheetGolden, SheetsSharingFrameNamesEachGiveTheirOwnPixels) {
    // The sample and the format-2 fixture both have hero.png and coin.png.
    const std::string sample = std::string(SPRINDLE_SOURCE_DIR) + "/input/sample.plist";
    // The second round loads the format-2 sheet after the sample, so replacing is checked in both
    // directions and with sheets that were loaded before.
    for (int round = 0; round < 2; ++round) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheets + "format2.plist");
        expectFrameIs("hero.png", kSheets + "originals/hero.png", "format2.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sample);
        expectFrameIs("hero.png", kSheets + "sample_originals/hero.png", "sample.plist");
        expectFrameIs("coin.png", kSheets + "sample_originals/coin.png", "sample.plist");
        // Frames only the earlier sheet had went with it.
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("walk/01.png"), nullptr);
    }
}

TEST_F(SheetGolden, PolygonFramesDrawnAsRectanglesWouldShowTheirNeighbours) {
    // Guards the fixture: if the polygon were ignored, the test above could not tell.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheets + "polygon.plist");
    SpriteFrame* ell = SpriteFrameCache::getInstance()->getSpriteFrameByName("ell.png");
    ASSERT_NE(ell, nullptr);
    // Copies texture, rect, rotation, offset and original size but not the polygon, so the whole
    // rectangle gets drawn.
    SpriteFrame* plain = SpriteFrame::createWithTexture(ell->getTexture(), ell->getRect(), ell->isRotated(),
                                                        ell->getOffset(), ell->getOriginalSize());
    SpriteFrameCache::getInstance()->addSpriteFrame(plain, "ell as a rectangle");
    ImagePtr got = renderFrame("ell as a rectangle");
    ImagePtr want = loadImage(kSheets + "polygon_originals/ell.png");
    ASSERT_TRUE(got && want);
    ASSERT_EQ(got->getDataLen(), want->getDataLen());
    // The images must differ: inside the rectangle but outside the polygon lie pixels that the
    // original does not have.
    EXPECT_FALSE(std::equal(got->getData(), got->getData() + got->getDataLen(), want->getData()));
}

// Hostile sheets of tests/fixtures/sheets/bad (on the 64x23 format1.png): what is kept is
// drawn, clipped to the texture; what could not be drawn is skipped.
bool allClear(const Image& image) {
    const unsigned char* p = image.getData();
    return std::all_of(p, p + image.getDataLen(), [](unsigned char c) { return c == 0; });
}

TEST_F(SheetGolden, HostileGeometryIsKeptOrSkippedAndDrawsClipped) {
    const struct {
        const char* sheet;
        // kept: registered, and the first `clear` of them draw nothing into the target.
        std::vector<const char*> kept;
        // Counts from the front of kept, so the order there matters. For huge_frame.plist, 2 means
        // that huge.png and far.png must come out blank, while edge.png only has to yield an image
        // here. With 0 nothing is claimed about the pixels.
        size_t clear;
        std::vector<const char*> skipped, logged;
    } cases[] = {
        {"huge_frame.plist", {"huge.png", "far.png", "edge.png"}, 2, {},
         {"frame 'huge.png': lies partly outside the 64x23 texture",
          "frame 'edge.png': lies partly outside the 64x23 texture"}},
        {"outside.plist", {}, 0, {"right.png", "above.png", "flat.png", "beyond.png"},
         {"frame 'right.png': lies outside the 64x23 texture",
          "frame 'above.png': lies outside", "frame 'flat.png': size 4x0 is not positive",
          "frame 'beyond.png': 'frame' is not a rect"}},
        {"polygon_far.plist", {"far.png", "thin.png"}, 2, {}, {}},
        {"nan_format0.plist", {"inf.png", "fine.png"}, 0, {"nan.png"},
         {"frame 'nan.png': 'x' is out of range", "frame 'inf.png': 'offsetX' is out of range",
          "frame 'fine.png': 'originalWidth' is out of range"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        auto* cache = SpriteFrameCache::getInstance();
        // Starts from an empty cache, so that a skipped name is missing because of this sheet and
        // a kept one was registered by it.
        cache->removeSpriteFrames();
        testsupport::LogCapture logs;
        cache->addSpriteFramesWithFile(kSheets + "bad/" + c.sheet);
        // The count rules out further messages; the loop below then looks for each expected one by
        // a part of its text.
        EXPECT_EQ(logs.lines.size(), c.logged.size());
        for (const char* line : c.logged) EXPECT_TRUE(logs.contains(line)) << line;
        for (const char* name : c.skipped) EXPECT_EQ(cache->getSpriteFrameByName(name), nullptr) << name;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            const char* name = c.kept[i];
            Sprite* sprite = Sprite::createWithSpriteFrameName(name);
            ASSERT_NE(sprite, nullptr) << name;
            sprite->setAnchorPoint(Vec2::ZERO);
            // A fixed size, unlike in renderFrame(), because these sheets may claim frame sizes
            // for which no target could be made.
            RenderTexture* target = RenderTexture::create(32, 32);
            target->begin();
            sprite->visit();
            target->end();
            Director::getInstance()->getRenderer()->render();
            ImagePtr image(target->newImage(true));
            ASSERT_TRUE(image);
            // Beyond the target or the texture, or covering no pixel centre.
            if (i < c.clear) {
                // The frames after the first c.clear are still drawn and read back above, but
                // their pixels are not judged.
                EXPECT_TRUE(allClear(*image)) << name;
            }
        }
    }
}

TEST_F(SheetGolden, AFramePartlyOutsideItsTextureKeepsThePixelsInside) {
    // edge.png: 4x4 stored turned at x 63, so only its bottom row, texture column 63, exists.
    testsupport::LogCapture logs;
    // The texture is 64 wide, so a region of 4 columns starting at 63 has only its first column
    // inside.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheets + "bad/huge_frame.plist");
    ImagePtr got = renderFrame("edge.png");
    ImagePtr texture = loadImage(kSheets + "format1.png");
    ASSERT_TRUE(got && texture);
    ASSERT_EQ(got->getWidth(), 4);
    ASSERT_EQ(got->getHeight(), 4);
    const unsigned char* p = got->getData();
    // The image has its top row first, so these 3 rows of 4 pixels, 48 bytes, are the part that
    // lies outside the texture.
    EXPECT_TRUE(std::all_of(p, p + 3 * 4 * 4, [](unsigned char c) { return c == 0; }));
    for (int x = 0; x < 4; ++x) {
        // Because the frame is stored turned, pixel x of the bottom row comes from row x of
        // texture column 63. For x = 1 that is byte (64 + 63) x 4 = 508 of the texture, compared
        // with byte (12 + 1) x 4 = 52 of the drawn image.
        const unsigned char* want = texture->getData() + (size_t(x) * 64 + 63) * 4;
        EXPECT_TRUE(std::equal(want, want + 4, p + (3 * 4 + x) * 4)) << x;
    }
}

}  // namespace
