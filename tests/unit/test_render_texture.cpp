// RenderTexture: size limits, the budget of live targets, drawing between begin() and end() when the renderer runs,
// clearing, and the orientation of newImage.
#include <climits>
#include <utility>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "TestSupport.h"
#include "renderer/Image.h"
#include "renderer/RenderTargetBudget.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

using Bytes = std::vector<uint8_t>;

Color4B pixel(RenderTarget& t, int x, int y) {
    // Row 0 is the bottom row, as in node coordinates: a sprite placed at (1, 3) shows up at pixel
    // (1, 3).
    const uint8_t* p = t.pixelAt(x, y);
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Alpha counts too, so opaque black is not clear.
bool allClear(const RenderTarget& t) {
    const uint8_t* p = t.pixels();
    for (size_t i = 0; i < size_t(t.width()) * t.height() * 4; ++i)
        if (p[i]) return false;
    return true;
}

// A w x h opaque sprite of one colour with its anchor at the lower-left corner.
Sprite* block(int w, int h, Color4B c, Vec2 position) {
    Bytes px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    auto* texture = new Texture2D();
    // An ASSERT macro would not compile here, since it returns without a value and this function
    // returns a sprite.
    EXPECT_TRUE(texture->initWithData(px.data(), px.size(), w, h));
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Gives up the creating reference; the sprite's own keeps the texture alive for as long as it
    // is needed.
    texture->release();
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(position);
    return sprite;
}

using RenderTextureTest = testsupport::HeadlessTest;

TEST_F(RenderTextureTest, RefusesEmptyOrHugeSizesWithOneLine) {
    // The large sizes sit just past 8192 x 8192 pixels: the first by 8192 pixels, the second by a
    // single one. The product of two INT_MAX sides does not fit in an int, so it also tests the
    // size arithmetic itself.
    const int refused[][2] = {{0, 4}, {4, 0}, {-1, 4}, {4, -7}, {8193, 8192}, {8192 * 8192 + 1, 1},
                              {INT_MAX, INT_MAX}};
    for (const auto& size : refused) {
        // A fresh capture for each size makes the count of one line apply to that refusal alone.
        testsupport::LogCapture log;
        EXPECT_EQ(RenderTexture::create(size[0], size[1]), nullptr) << size[0] << "x" << size[1];
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("RenderTexture")) << log.lines[0];
    }
    RenderTexture* rt = RenderTexture::create(3, 2);
    ASSERT_NE(rt, nullptr);
    // The new object belongs to the current pool, so the test does not release it.
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(rt));
    EXPECT_EQ(rt->getRenderTarget().width(), 3);
    EXPECT_EQ(rt->getRenderTarget().height(), 2);
    EXPECT_EQ(rt->getContentSize(), Size(3, 2));
    EXPECT_TRUE(allClear(rt->getRenderTarget()));
}

// While alive, live render targets may hold `bytes` more than they hold now.
class BudgetAbove {
public:
    // The limit is set relative to what is in use now, so targets that are already alive do not
    // disturb the sums.
    explicit BudgetAbove(uint64_t bytes) : _saved(RenderTargetBudget::limit()) {
        RenderTargetBudget::setLimit(RenderTargetBudget::inUse() + bytes);
    }
    // Runs even when an ASSERT leaves the test early, so later tests get the old limit back.
    ~BudgetAbove() { RenderTargetBudget::setLimit(_saved); }

private:
    uint64_t _saved;
};

TEST_F(RenderTextureTest, LiveTargetsStayWithinTheirBudget) {
    const uint64_t before = RenderTargetBudget::inUse();
    // Room for 1200 bytes, which is three targets of 100 pixels at 4 bytes each. The 10x10, 10x10
    // and 5x20 targets below fill it exactly, so even a 1x1 target needing 4 bytes must then be
    // refused.
    BudgetAbove budget(3 * 10 * 10 * 4);
    RenderTexture* first = RenderTexture::create(10, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(RenderTexture::create(10, 10), nullptr);
    ASSERT_NE(RenderTexture::create(5, 20), nullptr);
    EXPECT_EQ(RenderTargetBudget::inUse(), before + 1200);
    for (const auto& size : {std::make_pair(1, 1), std::make_pair(10, 10)}) {
        testsupport::LogCapture log;
        EXPECT_EQ(RenderTexture::create(size.first, size.second), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains("would pass the budget of " + std::to_string(before + 1200) + " bytes"))
            << log.lines[0];
    }
    EXPECT_EQ(RenderTargetBudget::inUse(), before + 1200) << "refused targets take nothing";

    // Targets give their share back when they go.
    first->retain();
    // The pool held the other two targets' last references. The first one survives through the
    // extra retain, which leaves its 400 bytes in use.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(RenderTargetBudget::inUse(), before + 400);
    // 800 bytes are free at this point: 20 x 11 x 4 = 880 is too much, while 20 x 10 x 4 = 800
    // just fits.
    EXPECT_EQ(RenderTexture::create(20, 11), nullptr);
    EXPECT_NE(RenderTexture::create(20, 10), nullptr);
    // The pool's reference to this one went with the earlier clear, so this release deletes it.
    // The 20x10 target goes with the clear that follows.
    first->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(RenderTargetBudget::inUse(), before);
}

TEST_F(RenderTextureTest, DrawsWhatIsVisitedBetweenBeginAndEndWhenTheRendererRuns) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(100, 100);  // the target's own coordinates apply, not the node's place
    Renderer* renderer = Director::getInstance()->getRenderer();
    RenderTarget& frameBuffer = view->getFrameBuffer();
    frameBuffer.resize(16, 16);

    rt->begin();
    block(2, 2, Color4B(255, 0, 0, 255), Vec2(1, 3))->visit();
    rt->end();
    block(1, 1, Color4B(0, 255, 0, 255), Vec2(5, 5))->visit();  // after end(): the frame
    EXPECT_TRUE(allClear(rt->getRenderTarget()));                 // queued, not drawn yet
    // One command each for begin(), the red block, end() and the green block.
    EXPECT_EQ(renderer->getQueuedCount(), 4u);

    renderer->render();
    RenderTarget& target = rt->getRenderTarget();
    // The 2x2 block at (1, 3) covers columns 1 and 2 of rows 3 and 4. These checks take its two
    // opposite corners and then the pixel just left of it.
    EXPECT_EQ(pixel(target, 1, 3), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(target, 2, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(target, 0, 3), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(target, 5, 5), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(frameBuffer, 5, 5), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(frameBuffer, 1, 3), Color4B(0, 0, 0, 0));

    // Visiting the render texture records nothing of its own.
    rt->visit();
    EXPECT_EQ(renderer->getQueuedCount(), 0u);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(RenderTextureTest, ClearsWhenExecuted) {
    RenderTexture* rt = RenderTexture::create(4, 4);
    ASSERT_NE(rt, nullptr);
    rt->retain();  // each frame drains the pool
    // clear() needs no begin() and end() around it, but like drawing it waits until the renderer
    // runs.
    rt->clear(1.f, 0.f, 0.5f, 1.f);
    EXPECT_TRUE(allClear(rt->getRenderTarget()));
    frame();
    // 0.5 x 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(pixel(rt->getRenderTarget(), 3, 0), Color4B(255, 0, 128, 255));

    rt->beginWithClear(0.f, 0.f, 0.f, 0.f);
    block(1, 1, Color4B(0, 0, 255, 255), Vec2(2, 2))->visit();
    rt->end();
    frame();
    EXPECT_EQ(pixel(rt->getRenderTarget(), 2, 2), Color4B(0, 0, 255, 255));
    // This pixel held the earlier clear colour, so zero here shows that beginWithClear() wiped the
    // target before the block was drawn.
    EXPECT_EQ(pixel(rt->getRenderTarget(), 3, 0), Color4B(0, 0, 0, 0));
    rt->release();
}

TEST_F(RenderTextureTest, NewImageGivesTopRowFirstUnlessFlipIsOff) {
    RenderTexture* rt = RenderTexture::create(3, 2);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    block(3, 1, Color4B(9, 8, 7, 255), Vec2(0, 0))->visit();  // the bottom row
    rt->end();
    Director::getInstance()->getRenderer()->render();
    const Bytes bottom = {9, 8, 7, 255, 9, 8, 7, 255, 9, 8, 7, 255}, clear(12, 0);
    // Takes over the reference that newImage() hands out and releases it, so each image may be
    // passed in only once. A row is 3 pixels of 4 bytes, which gives the split at byte 12.
    auto rows = [](Image* image) {
        EXPECT_EQ(image->getWidth(), 3);
        EXPECT_EQ(image->getHeight(), 2);
        std::vector<Bytes> out = {Bytes(image->getData(), image->getData() + 12),
                                  Bytes(image->getData() + 12, image->getData() + 24)};
        image->release();
        return out;
    };
    EXPECT_EQ(rows(rt->newImage()), (std::vector<Bytes>{clear, bottom}));
    EXPECT_EQ(rows(rt->newImage(false)), (std::vector<Bytes>{bottom, clear}));
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The image shares the target's pixels until either side writes; then each keeps its own.
TEST_F(RenderTextureTest, NewImageKeepsThePixelsOfItsMoment) {
    RenderTexture* rt = RenderTexture::create(2, 1);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    rt->begin();
    block(2, 1, Color4B(1, 2, 3, 255), Vec2(0, 0))->visit();
    rt->end();
    frame();
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    const Bytes first = {1, 2, 3, 255, 1, 2, 3, 255};

    rt->begin();
    block(1, 1, Color4B(7, 7, 7, 255), Vec2(0, 0))->visit();
    rt->end();
    frame();
    // Reading through a const reference keeps the check itself from counting as a write that would
    // part the image from the target.
    const Image& readOnly = *image;
    EXPECT_EQ(Bytes(readOnly.getData(), readOnly.getData() + 8), first);
    EXPECT_EQ(pixel(rt->getRenderTarget(), 0, 0), Color4B(7, 7, 7, 255));

    Image* second = rt->newImage();
    ASSERT_NE(second, nullptr);
    // Byte 4 is the red of the second pixel. The grey block covered only the first one, so the
    // target must still show 1, 2, 3 there.
    second->getData()[4] = 99;
    EXPECT_EQ(pixel(rt->getRenderTarget(), 1, 0), Color4B(1, 2, 3, 255));
    second->release();
    image->release();
    rt->release();
}

TEST_F(RenderTextureTest, NewImageOfAnEmptyTargetIsNull) {
    // Made directly and not through create(), so its target never gets a size.
    struct Unsized : RenderTexture {};
    auto* rt = new Unsized();
    EXPECT_EQ(rt->newImage(), nullptr);
    rt->release();
}

}  // namespace
