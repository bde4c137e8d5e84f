// Sprite: factories, the geometry of trimmed, offset and rotated frames (drawn back into
// the original sprite exactly), polygon frames, tint, and how it queues its drawing.
#include <filesystem>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "TestSupport.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// RGBA8 pixels, first row = top.
struct Picture {
    int w = 0, h = 0;
    Bytes px;
    Picture(int width, int height, Color4B fill = Color4B(0, 0, 0, 0)) : w(width), h(height) {
        // Appends four bytes per pixel, so px ends with w * h * 4 bytes; the default fill is fully
        // transparent.
        for (int i = 0; i < w * h; ++i) px.insert(px.end(), {fill.r, fill.g, fill.b, fill.a});
    }
    // No range check: the caller keeps x and row inside the picture. In a picture 8 wide, pixel
    // (3, 1) starts at byte (1 * 8 + 3) * 4 = 44.
    uint8_t* at(int x, int row) { return px.data() + (size_t(row) * w + x) * 4; }
    void set(int x, int row, Color4B c) {
        uint8_t* p = at(x, row);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
};

// Deterministic pixels of every alpha class; RGB is never zero, so none looks unwritten.
Color4B noise(uint32_t& s) {
    // A xorshift step on the caller's seed, which must not be zero since zero would stay zero. The
    // same seed gives the same pixels on each run.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Bits 24 to 31 choose between transparent, opaque and partly transparent. The colour channels
    // are 1 + (0 to 254), so 1 to 255; partial alpha uses the top six bits and lies between 1 and
    // 64.
    const unsigned kind = (s >> 24) % 3;
    return Color4B(uint8_t(1 + s % 255), uint8_t(1 + (s >> 8) % 255), uint8_t(1 + (s >> 16) % 255),
                   kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + (s >> 26) % 254));
}

Color4B opaque(Color4B c) {
    c.a = 255;
    return c;
}

Texture2D* textureOf(const Picture& p) {
    auto* t = new Texture2D();
    EXPECT_TRUE(t->initWithData(p.px.data(), p.px.size(), p.w, p.h));
    // Hands the creation reference to the pool, so callers need not release the texture. It stays
    // valid until the pool is cleared, which TearDown does.
    t->autorelease();
    return t;
}

// Draws `node` into a fresh w x h render texture through the director's renderer and
// returns its pixels, top row first.
Bytes renderAlone(Node* node, int w, int h) {
    RenderTexture* rt = RenderTexture::create(w, h);
    EXPECT_NE(rt, nullptr);
    rt->begin();
    // Visiting queues the drawing between begin and end; the pixels exist after the renderer has
    // run below, so newImage() must come after render().
    node->visit();
    rt->end();
    Director::getInstance()->getRenderer()->render();
    Image* image = rt->newImage();
    Bytes out(image->getData(), image->getData() + image->getDataLen());
    // newImage() gives its caller a reference. The bytes are copied out first, as the image's
    // buffer goes away with it.
    image->release();
    return out;
}

class SpriteTest : public testsupport::HeadlessTest {
protected:
    void TearDown() override {
        // The caches outlive a single test, so the textures and autoreleased nodes go before the
        // base class takes its environment down.
        Director::getInstance()->getTextureCache()->removeAllTextures();
        PoolManager::getInstance()->getCurrentPool()->clear();
        HeadlessTest::TearDown();
    }
};

TEST_F(SpriteTest, FactoriesGiveAutoreleasedSpritesOrNull) {
    const fs::path file = fs::temp_directory_path() / "sprindle_sprite_factory.png";
    {
        Picture pic(5, 3, Color4B(9, 8, 7, 255));
        Image image;
        ASSERT_TRUE(image.initWithRawData(pic.px.data(), pic.px.size(), 5, 3));
        ASSERT_TRUE(image.saveToFile(file.string(), false));
    }
    Sprite* sprite = Sprite::create(file.string());
    // The file can go at once, since the sprite's texture is already decoded. Its absence serves
    // the failure case further down.
    fs::remove(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(sprite));
    EXPECT_EQ(sprite->getReferenceCount(), 1u);
    EXPECT_EQ(sprite->getTexture(), Director::getInstance()->getTextureCache()->getTextureForKey(file.string()));
    EXPECT_EQ(sprite->getContentSize(), Size(5, 3));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));

    Texture2D* texture = textureOf(Picture(16, 8));
    Sprite* part = Sprite::createWithTexture(texture, Rect(2, 1, 6, 4), true);
    ASSERT_NE(part, nullptr);
    // The rotated flag does not swap the sides: the rect is given upright, so the sprite stays 6 x
    // 4.
    EXPECT_EQ(part->getContentSize(), Size(6, 4));
    EXPECT_TRUE(part->isTextureRectRotated());
    EXPECT_EQ(part->getTextureRect(), Rect(2, 1, 6, 4));
    EXPECT_EQ(part->getSpriteFrame()->getTexture(), texture);
    EXPECT_EQ(Sprite::createWithTexture(texture)->getContentSize(), Size(16, 8));

    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    {
        testsupport::LogCapture log;
        // The texture is still cached under this path, yet the sprite is refused: a cached texture
        // does not stand in for a file that has gone. The failure takes exactly one log line.
        EXPECT_EQ(Sprite::create(file.string()), nullptr);  // gone now
        EXPECT_EQ(log.lines.size(), 1u);
    }
    testsupport::LogCapture log;
    // An unknown frame name gives null without a word, unlike the missing file above.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(log.lines.empty());

    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "test_sprite_frame.png");
    Sprite* named = Sprite::createWithSpriteFrameName("test_sprite_frame.png");
    // Taken out again at once, because the cache is shared by the whole program. The sprite keeps
    // its frame regardless.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("test_sprite_frame.png");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getSpriteFrame(), frame);
}

// One way of trimming a sprite. The trim is measured from the top-left as packers do, while the
// frame's offset counts y upwards; the test converts between the two.
struct TrimCase {
    const char* name;
    int originalW, originalH;
    int trimX, trimTop, trimW, trimH;  // the kept pixels in the original, top-left origin
    bool rotated;
};

// Packs the trimmed part of a picture into a noisy sheet as a packer does (turned
// clockwise when rotated), then draws the frame back and expects the picture exactly.
TEST_F(SpriteTest, TrimmedOffsetAndRotatedFramesRedrawTheOriginal) {
    const TrimCase cases[] = {
        {"odd sizes, half-pixel offset", 11, 9, 3, 2, 6, 4, false},
        {"odd sizes, rotated", 11, 9, 3, 2, 6, 4, true},
        {"even sizes, off-centre", 10, 8, 4, 1, 5, 3, false},
        {"even sizes, rotated", 10, 8, 4, 1, 5, 3, true},
        {"untrimmed, rotated", 7, 5, 0, 0, 7, 5, true},
    };
    for (const TrimCase& c : cases) {
        uint32_t seed = 12345;
        Picture original(c.originalW, c.originalH);
        for (int r = 0; r < c.trimH; ++r)
            for (int x = 0; x < c.trimW; ++x) original.set(c.trimX + x, c.trimTop + r, noise(seed));

        // Everything around the frame's region is opaque noise that must not leak in.
        Picture sheet(32, 32);
        for (int r = 0; r < 32; ++r)
            for (int x = 0; x < 32; ++x) sheet.set(x, r, opaque(noise(seed)));
        // An arbitrary spot away from the sheet's edges, so that noise surrounds the region on all
        // sides and a read that is off by one pixel shows up.
        const int rx = 9, ry = 13;
        for (int r = 0; r < c.trimH; ++r) {
            for (int x = 0; x < c.trimW; ++x) {
                const uint8_t* p = original.at(c.trimX + x, c.trimTop + r);
                const Color4B px(p[0], p[1], p[2], p[3]);
                // A clockwise turn sends row r to column trimH - 1 - r and column x to row x. For
                // a 6 x 4 trim the region becomes 4 wide and 6 high: the top-left pixel lands at
                // (9 + 3, 13), the bottom-left one at (9, 13).
                if (c.rotated) sheet.set(rx + c.trimH - 1 - r, ry + x, px);
                else sheet.set(rx + x, ry + r, px);
            }
        }
        // The centre of the trimmed part minus the centre of the original, y up. For 11 x 9 with 6
        // x 4 kept at (3, 2): x = 3 + 3 - 5.5 = 0.5 and y = (9 - 2 - 4) + 2 - 4.5 = 0.5.
        const Vec2 offset(c.trimX + c.trimW / 2.f - c.originalW / 2.f,
                          (c.originalH - c.trimTop - c.trimH) + c.trimH / 2.f - c.originalH / 2.f);
        // The rect carries the upright size even for a rotated frame; the flag tells that width
        // and height are exchanged in the sheet.
        SpriteFrame* frame = SpriteFrame::createWithTexture(textureOf(sheet), Rect(rx, ry, c.trimW, c.trimH),
                                                            c.rotated, offset, Size(c.originalW, c.originalH));
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(c.originalW, c.originalH)) << c.name;
        // The anchor is the centre, so half the original size puts the lower-left corner at (0,
        // 0), at (5.5, 4.5) for 11 x 9. Pixels then line up one to one and the bytes can be
        // compared exactly.
        sprite->setPosition(c.originalW / 2.f, c.originalH / 2.f);
        EXPECT_EQ(renderAlone(sprite, c.originalW, c.originalH), original.px) << c.name;
    }
}

TEST_F(SpriteTest, PolygonFramesDrawTheirTrianglesOnly) {
    // The frame's rect spans two sprites; its polygon covers the left one only.
    Picture sheet(8, 6);
    uint32_t seed = 77;
    for (int r = 0; r < 6; ++r)
        for (int x = 0; x < 8; ++x) sheet.set(x, r, opaque(noise(seed)));
    SpriteFrame* frame = SpriteFrame::createWithTexture(textureOf(sheet), Rect(0, 0, 8, 6));
    PolygonInfo polygon;
    const Color4B white = Color4B::WHITE;
    // Positions count y upwards and texture positions count texels downwards, so the lower-left
    // vertex (0, 0) takes texel (0, 6). The four corners enclose the left 3 of the 8 columns.
    polygon.vertices = {{Vec2(0, 0), white, Vec2(0, 6)}, {Vec2(3, 0), white, Vec2(3, 6)},
                        {Vec2(0, 6), white, Vec2(0, 0)}, {Vec2(3, 6), white, Vec2(3, 0)}};
    // Two triangles that share the edge between vertices 1 and 2 and together fill the 3 x 6
    // rectangle.
    polygon.indices = {0, 1, 2, 2, 1, 3};
    frame->setPolygonInfo(polygon);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::ZERO);

    // Columns 3 to 7 stay transparent here. They are opaque noise in the sheet, so drawing the
    // whole rect would show.
    Picture expected(8, 6);
    for (int r = 0; r < 6; ++r)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = sheet.at(x, r);
            expected.set(x, r, Color4B(p[0], p[1], p[2], p[3]));
        }
    EXPECT_EQ(renderAlone(sprite, 8, 6), expected.px);
}

TEST_F(SpriteTest, ColourAndOpacityTint) {
    Sprite* sprite = Sprite::createWithTexture(textureOf(Picture(2, 2, Color4B(200, 100, 50, 255))));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setColor(Color3B(128, 255, 0));
    sprite->setOpacity(128);
    const Bytes px = renderAlone(sprite, 2, 2);
    // Red is 200 * 128 / 255 = 100.4, so 100; green is multiplied by 255 and stays 100; blue
    // becomes 0. The opacity goes into alpha alone and does not darken the colours.
    EXPECT_EQ(Bytes(px.begin(), px.begin() + 4), (Bytes{100, 100, 0, 128}));
}

TEST_F(SpriteTest, DrawsAtItsGlobalZOrderThroughTheNodeToWorldTransform) {
    Texture2D* red = textureOf(Picture(2, 2, Color4B(255, 0, 0, 255)));
    Texture2D* blue = textureOf(Picture(2, 2, Color4B(0, 0, 255, 255)));
    Node* parent = Node::create();
    parent->setPosition(3, 1);
    Sprite* front = Sprite::createWithTexture(red);
    Sprite* back = Sprite::createWithTexture(blue);
    // The two orders are set against each other: the global order puts this sprite on top, while
    // the negative local order set below has it visited first.
    front->setGlobalZOrder(1);
    for (Sprite* s : {front, back}) {
        s->setAnchorPoint(Vec2::ZERO);
        // With the parent at (3, 1) both sprites cover the square from (4, 3) to (6, 5), so
        // whichever is drawn last hides the other completely.
        s->setPosition(1, 2);
        parent->addChild(s);
    }
    // Visited first but drawn last.
    front->setLocalZOrder(-1);
    // A renderer and target of the test's own, so that the queue holds just these two sprites and
    // can be counted before anything is drawn.
    RenderTarget target(8, 8);
    Renderer renderer;
    renderer.setDefaultTarget(&target);
    parent->visit(&renderer, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(renderer.getQueuedCount(), 2u);
    renderer.render();
    auto at = [&](int x, int y) {
        const uint8_t* p = target.pixelAt(x, y);
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    // Two opposite corners of the square must be red, and its neighbours to the left, to the right
    // and beyond its far edge must be untouched.
    EXPECT_EQ(at(4, 3), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(5, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(3, 3), Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(6, 3), Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(4, 5), Color4B(0, 0, 0, 0));
}

TEST_F(SpriteTest, SetSpriteFrameTakesTheOriginalSize) {
    Texture2D* texture = textureOf(Picture(16, 16));
    Sprite* sprite = Sprite::createWithTexture(texture);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(1, 1, 3, 2), false, Vec2(1, 0), Size(6, 5));
    sprite->setSpriteFrame(frame);
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
    EXPECT_EQ(frame->getReferenceCount(), 2u);  // pool + sprite
    // The untrimmed 6 x 5, not the 3 x 2 kept in the texture, so that a trimmed sprite takes up
    // the same room as the original.
    EXPECT_EQ(sprite->getContentSize(), Size(6, 5));
    sprite->setSpriteFrame(nullptr);
    // A null frame is ignored and the sprite keeps the one it has.
    EXPECT_EQ(sprite->getSpriteFrame(), frame);
}

}  // namespace
