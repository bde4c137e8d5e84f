// Deferred drawing: a target that keeps its drawing until read shows, at every read, what a
// target drawing at once shows, and what it hands out is the reader's alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "renderer/RenderTarget.h"
#include "renderer/Texture2D.h"
#include "renderer/TrianglesCommand.h"

using namespace cocos2d;

namespace {

using Bytes = std::vector<uint8_t>;

struct Mesh {
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
};

// A w x h quad at (x, y) showing texels from the top-left corner of the texture.
Mesh quad(float x, float y, float w, float h, Color4B colour = Color4B::WHITE) {
    // Texture coordinates are in texels and v runs downwards, so the vertices at y get v = h and
    // those at y + h get v = 0. For quad(1, 1, 4, 2) target row 2 shows texture row 0, and target
    // row 1 shows texture row 1.
    Mesh m;
    m.vertices = {{Vec2(x, y), colour, Vec2(0, h)},
                  {Vec2(x + w, y), colour, Vec2(w, h)},
                  {Vec2(x, y + h), colour, Vec2(0, 0)},
                  {Vec2(x + w, y + h), colour, Vec2(w, 0)}};
    // The two triangles share the diagonal between vertices 1 and 2 and wind the same way.
    m.indices = {0, 1, 2, 2, 1, 3};
    return m;
}

Bytes readOut(const RenderTarget& target) {
    // Copies the bytes, so a later draw into the target cannot change a result already taken.
    const uint8_t* p = target.pixels();
    return Bytes(p, p + size_t(target.width()) * target.height() * 4);
}

Bytes shared(const RenderTarget& target) {
    // The share is const so that data() only reads; asking for writable bytes could make a copy
    // first.
    const codecs::PixelBuffer share = target.sharePixels();
    return Bytes(share.data(), share.data() + share.size());
}

class DeferredTarget : public ::testing::Test {
protected:
    void SetUp() override {
        // Opaque, translucent and transparent texels, so blending order shows.
        const Bytes texels = {200, 10, 10, 255, 10, 200, 10, 128, 10, 10, 200, 0,  90, 90, 90, 60,
                              1,   2,  3,  255, 4,  5,   6,  255, 7,  8,  9,  255, 10, 11, 12, 255};
        // The new texture starts with one reference, which the fixture owns until TearDown()
        // releases it.
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(texels.data(), texels.size(), 4, 2));
    }
    void TearDown() override { texture->release(); }
    Texture2D* texture = nullptr;
};

using Step = std::function<void(RenderTarget&, Texture2D*)>;

TEST_F(DeferredTarget, ShowsWhatDrawingAtOnceShowsAtEveryRead) {
    const Step drawTextured = [](RenderTarget& t, Texture2D* tex) {
        const Mesh m = quad(1, 1, 4, 2);
        t.drawTriangles(tex, m.vertices, m.indices, AffineTransform::IDENTITY);
    };
    const Step drawOver = [](RenderTarget& t, Texture2D* tex) {
        // Covers columns 2 to 5 of rows 0 and 1, so it meets drawTextured at row 1, columns 2 to
        // 4. Its alpha of 200 makes the result there depend on what was drawn before.
        const Mesh m = quad(2, 0, 4, 2, Color4B(255, 128, 64, 200));
        t.drawTriangles(tex, m.vertices, m.indices, AffineTransform::IDENTITY);
    };
    const Step fillUntextured = [](RenderTarget& t, Texture2D*) {
        const Mesh m = quad(0, 2, 3, 2, Color4B(5, 6, 7, 100));
        t.drawTriangles(nullptr, m.vertices, m.indices, AffineTransform::IDENTITY);
    };
    const Step clearGrey = [](RenderTarget& t, Texture2D*) { t.clear(Color4B(50, 60, 70, 80)); };
    const Step clearTransparent = [](RenderTarget& t, Texture2D*) { t.clear(Color4B(0, 0, 0, 0)); };
    const Step writeOnePixel = [](RenderTarget& t, Texture2D*) { t.pixelAt(0, 0)[0] = 77; };
    // The target goes from 6x4 to 5x3. fillUntextured then covers rows 2 and 3, of which only row
    // 2 still exists, so clipping has to follow the new size.
    const Step resize = [](RenderTarget& t, Texture2D*) { t.resize(5, 3); };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing drawn", {}},
        {"one draw", {drawTextured}},
        {"blended over an earlier draw", {drawTextured, drawOver}},
        {"untextured after textured", {drawTextured, fillUntextured}},
        {"onto a coloured clear", {clearGrey, drawOver}},
        {"a clear drops earlier drawing", {drawTextured, clearTransparent, drawOver}},
        {"a write ends the deferring", {drawTextured, writeOnePixel, drawOver}},
        {"a resize starts afresh", {drawTextured, resize, fillUntextured}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both targets get the same steps in the same order; only the second one puts its drawing
        // off.
        RenderTarget atOnce(6, 4), deferred(6, 4);
        deferred.deferDrawing();
        for (const Step& step : c.steps) {
            step(atOnce, texture);
            step(deferred, texture);
            // The first read has to carry out the pending drawing. The two reads after it show
            // that reading neither loses that drawing nor blends it in a second time, through
            // either way of getting at the pixels.
            ASSERT_EQ(shared(deferred), shared(atOnce));
            ASSERT_EQ(readOut(deferred), readOut(atOnce));
            ASSERT_EQ(shared(deferred), readOut(atOnce)) << "a read after a read";
            ASSERT_EQ(deferred.isUntouched(), atOnce.isUntouched());
        }
        // The case without steps never enters the loop above, so this is its only comparison.
        EXPECT_EQ(readOut(deferred), readOut(atOnce));
    }
}

TEST_F(DeferredTarget, KeepsTheTexelsAsTheyWereWhenDrawn) {
    RenderTarget target(4, 2);
    target.deferDrawing();
    const Mesh m = quad(0, 0, 4, 2);
    target.drawTriangles(texture, m.vertices, m.indices, AffineTransform::IDENTITY);
    // Draws at once, before the texture changes, and so holds the result with the old texels.
    RenderTarget expected(4, 2);
    expected.drawTriangles(texture, m.vertices, m.indices, AffineTransform::IDENTITY);

    const Bytes white(4 * 2 * 4, 255);
    // Refills the same texture object. A deferred draw that remembered only the pointer would now
    // come out white.
    ASSERT_TRUE(texture->initWithData(white.data(), white.size(), 4, 2));
    EXPECT_EQ(readOut(target), readOut(expected));
}

// What it hands out has no other owner: writing to it copies nothing, and the target reads
// the same again. A target that draws at once keeps its own, so a write there copies.
TEST_F(DeferredTarget, HandsOutPixelsItDoesNotKeep) {
    const Mesh m = quad(0, 0, 4, 2);
    for (const bool defer : {true, false}) {
        SCOPED_TRACE(defer ? "deferred" : "at once");
        RenderTarget target(4, 2);
        if (defer) target.deferDrawing();
        target.drawTriangles(texture, m.vertices, m.indices, AffineTransform::IDENTITY);
        const Bytes before = readOut(target);
        codecs::PixelBuffer share = target.sharePixels();
        // The address is taken through a const view first, since a non-const data() call may move
        // the share to a copy of its own. Equal addresses below mean that nothing was copied,
        // which is expected only when deferring.
        const unsigned char* bytes = std::as_const(share).data();
        EXPECT_EQ(share.data() == bytes, defer);
        share.data()[0] = 1;
        EXPECT_EQ(readOut(target), before);
    }
}

// Started on a target that already holds drawing, it keeps that drawing underneath.
TEST_F(DeferredTarget, StartedLateKeepsWhatWasDrawnBefore) {
    RenderTarget target(6, 4), expected(6, 4);
    // The second quad overlaps the first at row 1, columns 2 and 3, at about half opacity, so
    // losing the earlier drawing would change those pixels.
    const Mesh first = quad(0, 0, 4, 2), second = quad(2, 1, 4, 2, Color4B(255, 255, 255, 128));
    for (RenderTarget* t : {&target, &expected}) t->drawTriangles(texture, first.vertices, first.indices, AffineTransform::IDENTITY);
    target.deferDrawing();
    for (RenderTarget* t : {&target, &expected}) t->drawTriangles(texture, second.vertices, second.indices, AffineTransform::IDENTITY);
    EXPECT_FALSE(target.isUntouched());
    EXPECT_EQ(readOut(target), readOut(expected));
}

}  // namespace
