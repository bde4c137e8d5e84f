/*
 * Draws sliced sprites into the view's frame buffer and compares pixels with colours worked out
 * beforehand. The test images are small PNGs written to a temporary folder; show() puts a node
 * into a new scene and runs one frame, after which at() reads pixels relative to the node's
 * corner. The main image has a different colour for corners, edges and centre, so a misplaced
 * border shows up as a wrong colour. A rotated frame is compared with a plain Sprite instead.
 */
#include "ui/Scale9Sprite.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

const Color4B kCorner(255, 0, 0, 255), kEdge(0, 255, 0, 255), kCentre(0, 0, 255, 255);

// 9x9: 3x3 corners red, edges green, the centre blue.
Color4B sliceColour(int x, int y) {
    // The pattern is the same mirrored either way, so it does not matter whether rows are counted
    // from the top or the bottom.
    const bool midX = x >= 3 && x < 6, midY = y >= 3 && y < 6;
    if (midX && midY) return kCentre;
    if (midX || midY) return kEdge;
    return kCorner;
}

class Scale9SpriteTest : public testsupport::HeadlessTest {
protected:
    // Shows `node` with its lower-left corner at (10, 10).
    void show(Node* node) {
        auto* scene = Scene::create();
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(Vec2(10, 10));
        scene->addChild(node);
        // Some tests call this more than once. The new scene takes the place of the old one, and
        // the counts of lit pixels rely on the earlier node being gone.
        Director::getInstance()->runWithScene(scene);
        frame();
    }
    // The colour drawn at (x, y) of the node shown by show().
    Color4B at(int x, int y) { return uitest::pixel(view->getFrameBuffer(), 10 + x, 10 + y); }

    uitest::TempDir dir;
};

TEST_F(Scale9SpriteTest, WithoutAnImageDrawsNothing) {
    ui::Scale9Sprite* empty = ui::Scale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    // Gives the node an area, so that a blank screen is not merely due to its zero size.
    empty->setContentSize(Size(100, 100));
    show(empty);
    EXPECT_EQ(uitest::litPixels(view->getFrameBuffer()), 0);
}

TEST_F(Scale9SpriteTest, MissingImageIsLoggedAndGivesNull) {
    testsupport::LogCapture logs;
    EXPECT_EQ(ui::Scale9Sprite::create("no/such/panel.png"), nullptr);
    EXPECT_TRUE(logs.contains("no/such/panel.png"));
    EXPECT_EQ(ui::Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(ui::Scale9Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
}

TEST_F(Scale9SpriteTest, CornersKeepTheirPixelsWhileEdgesAndCentreStretch) {
    const std::string file = uitest::writePng(dir / "slices.png", 9, 9, sliceColour);
    // Explicit insets and the default (the middle third) slice this image the same way.
    for (bool explicitInsets : {true, false}) {
        SCOPED_TRACE(explicitInsets ? "explicit insets" : "default insets");
        ui::Scale9Sprite* sprite = explicitInsets ? ui::Scale9Sprite::create(file, Rect(3, 3, 3, 3))
                                                  : ui::Scale9Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getOriginalSize(), Size(9, 9));
        EXPECT_EQ(sprite->getContentSize(), Size(9, 9));
        sprite->setPreferredSize(Size(30, 21));
        show(sprite);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 30; ++x) {
                // The borders stay 3 pixels wide. Across, the middle 3 texels stretch to 30 - 6 =
                // 24 pixels, columns 3 to 26; upwards they stretch to 21 - 6 = 15, rows 3 to 17.
                const bool midX = x >= 3 && x < 27, midY = y >= 3 && y < 18;
                const Color4B expected = midX && midY ? kCentre : (midX || midY ? kEdge : kCorner);
                ASSERT_EQ(at(x, y), expected) << x << "," << y;
            }
        }
        // The loop looks only inside the box; the count shows that nothing was drawn outside it.
        EXPECT_EQ(uitest::litPixels(view->getFrameBuffer()), 30 * 21);
    }
}

TEST_F(Scale9SpriteTest, BordersShrinkWhenTheSizeIsSmallerThanThem) {
    ui::Scale9Sprite* sprite = ui::Scale9Sprite::create(uitest::writePng(dir / "s.png", 9, 9, sliceColour));
    // Two borders of 3 need 6 pixels, more than the 4 available in either direction.
    sprite->setContentSize(Size(4, 4));
    show(sprite);
    // No room for edges or centre: the four corners share the box.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, y), kCorner) << x << "," << y;
    EXPECT_EQ(uitest::litPixels(view->getFrameBuffer()), 16);
}

TEST_F(Scale9SpriteTest, NewCapInsetsReslice) {
    ui::Scale9Sprite* sprite = ui::Scale9Sprite::create(uitest::writePng(dir / "s.png", 9, 9, sliceColour));
    // The whole image as the centre: it all stretches, as a plain scaled image.
    sprite->setCapInsets(Rect(0, 0, 9, 9));
    EXPECT_EQ(sprite->getCapInsets(), Rect(0, 0, 9, 9));
    sprite->setContentSize(Size(27, 27));
    show(sprite);
    EXPECT_EQ(at(0, 0), kCorner);
    // At 27 / 9 = 3 pixels a texel, pixel 8 shows texel 2, still a corner, pixel 9 shows texel 3
    // and pixel 13 shows texel 4. With the default insets the corner would end at pixel 2 and this
    // check would find the centre colour.
    EXPECT_EQ(at(8, 8), kCorner);
    EXPECT_EQ(at(9, 0), kEdge);
    EXPECT_EQ(at(13, 13), kCentre);
}

TEST_F(Scale9SpriteTest, RotatedFrameDrawsLikeASprite) {
    // A 6x3 region stored turned clockwise as 3 wide and 6 high, at (1, 2) in an 8x8 texture.
    std::vector<unsigned char> rgba(8 * 8 * 4);
    for (size_t i = 0; i < 64; ++i) {
        // Red runs from 0 to 252 in steps of 4, so all 64 texels differ and a swapped or turned
        // one is noticed. Blue wraps around at 256, which does no harm.
        rgba[i * 4] = static_cast<unsigned char>(i * 4);
        rgba[i * 4 + 1] = static_cast<unsigned char>(255 - i * 3);
        rgba[i * 4 + 2] = static_cast<unsigned char>(i * 7);
        rgba[i * 4 + 3] = 255;
    }
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(rgba.data(), rgba.size(), 8, 8));
    texture->autorelease();
    // The rect gives the size before turning. In the texture the region takes columns 1 to 3 and
    // rows 2 to 7, just inside the 8 rows.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(1, 2, 6, 3), true, Vec2::ZERO, Size(6, 3));

    Sprite* reference = Sprite::createWithSpriteFrame(frame);
    show(reference);
    ASSERT_EQ(uitest::litPixels(view->getFrameBuffer()), 18);
    std::vector<Color4B> expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) expected.push_back(at(x, y));

    // These insets cut the frame into columns of 2, 2 and 2 and rows of 1, 1 and 1. At its natural
    // size nothing stretches, so the nine pieces must join up into the same picture as the plain
    // sprite.
    ui::Scale9Sprite* sliced = ui::Scale9Sprite::createWithSpriteFrame(frame, Rect(2, 1, 2, 1));
    ASSERT_NE(sliced, nullptr);
    EXPECT_EQ(sliced->getContentSize(), Size(6, 3));
    show(sliced);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(at(x, y), expected[y * 6 + x]) << x << "," << y;
}

TEST_F(Scale9SpriteTest, OpacityAndColourTint) {
    ui::Scale9Sprite* sprite = ui::Scale9Sprite::create(uitest::writePng(dir / "w.png", 3, 3, [](int, int) {
        return Color4B::WHITE;
    }));
    sprite->setContentSize(Size(10, 10));
    sprite->setColor(Color3B(255, 128, 0));
    show(sprite);
    // White texels multiplied by the tint give the tint itself.
    EXPECT_EQ(at(5, 5), Color4B(255, 128, 0, 255));
    sprite->setOpacity(0);
    // The new opacity shows only once another frame has been drawn.
    frame();
    EXPECT_EQ(uitest::litPixels(view->getFrameBuffer()), 0);
}

}  // namespace
