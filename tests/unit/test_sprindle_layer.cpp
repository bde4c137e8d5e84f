/*
 * Checks how the layer is created, owned and destroyed. The reference counts and the size of the
 * current autorelease pool show whether create() cleaned up after a failure and whether exactly
 * one reference is handed over on success. The non-throwing operator new is replaced for the whole
 * test program, with a flag that makes it fail on demand.
 */
#include <cstdlib>
#include <new>

#include "2d/Scene.h"
#include "exporter/Sprindle.h"
#include "TestSupport.h"

using namespace cocos2d;

namespace {
// Affects every non-throwing allocation in the program while set, so a test turns it on for a
// single call and off again before checking anything.
bool failNothrowNew = false;
}

// Lets a test make the non-throwing allocation yield nothing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failNothrowNew) return nullptr;
    // Falls back on the ordinary operator new, so the memory can be freed by the ordinary delete.
    // The function is noexcept: an exception let through would end the program.
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

class SprindleLayerTest : public testsupport::HeadlessTest {
    // Lives as long as the test object, so the form can be found from before the test body until
    // after it.
    testsupport::FormSearchPath form;
};

size_t pooled() { return PoolManager::getInstance()->getCurrentPool()->size(); }

TEST_F(SprindleLayerTest, CreateReturnsNullWhenInitFails) {
    Director::getInstance()->reset();  // no view: the layer cannot initialise
    size_t before = pooled();
    EXPECT_EQ(Sprindle::create(), nullptr);
    EXPECT_EQ(pooled(), before);  // destroyed, never autoreleased
}

TEST_F(SprindleLayerTest, CreateReturnsNullWhenAllocationYieldsNothing) {
    size_t before = pooled();
    failNothrowNew = true;
    Sprindle* layer = Sprindle::create();
    failNothrowNew = false;
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(pooled(), before);
}

TEST_F(SprindleLayerTest, LayerIsAutoreleasedOnceAndSurvivesInTheScene) {
    Sprindle* layer = Sprindle::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getReferenceCount(), 1u);
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(layer));
    layer->retain();
    // The counts go 1 from create(), 2 with the retain, and back to 1 once the frame has emptied
    // the pool.
    frame();  // the pool gives up exactly the one creation reference
    EXPECT_EQ(layer->getReferenceCount(), 1u);
    layer->release();

    Scene* scene = Sprindle::createScene();
    ASSERT_NE(scene, nullptr);
    Director::getInstance()->runWithScene(scene);
    frame();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* kept = dynamic_cast<Sprindle*>(scene->getChildren()[0]);
    ASSERT_NE(kept, nullptr);
    // One reference after the pool has let go: the scene's own.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(kept->getParent(), scene);
}

TEST_F(SprindleLayerTest, DeletingThroughTheDelegateBaseDestroysTheWholeLayer) {
    Sprindle* layer = Sprindle::create();
    ASSERT_NE(layer, nullptr);
    layer->retain();
    auto* child = Node::create();
    child->retain();
    layer->addChild(child);
    // Empties the pool before the delete below; otherwise the pool would later release a layer
    // that no longer exists. The child drops from three references to two, the test's and the
    // layer's.
    frame();
    ASSERT_EQ(child->getReferenceCount(), 2u);
    ui::EditBoxDelegate* delegate = layer;
    // Works only with a virtual destructor in the delegate base, which leads to the destructor of
    // the full layer.
    delete delegate;
    EXPECT_EQ(child->getReferenceCount(), 1u);  // the node part let its children go
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

}  // namespace
