/*
 * Follows an object's reference count through RefPtr's construction, copy, move, assignment and
 * reset. Counted raises a counter outside itself when destroyed, so the moment of deletion can be
 * checked without touching the freed object. A new object starts with one reference, which the
 * test itself has to release.
 */
#include "base/RefPtr.h"

#include <gtest/gtest.h>

#include <utility>

#include "base/Ref.h"

using namespace cocos2d;

namespace {

// Counts its own destruction, to see when the last reference goes.
class Counted : public Ref {
public:
    explicit Counted(int& deaths) : _deaths(deaths) {}
    ~Counted() override { ++_deaths; }

private:
    int& _deaths;
};

TEST(RefPtr, HoldsOneReferenceWhilePointingAtAnObject) {
    int deaths = 0;
    auto* a = new Counted(deaths);
    {
        RefPtr<Counted> p(a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        RefPtr<Counted> copy = p;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        RefPtr<Counted> moved = std::move(copy);
        EXPECT_EQ(copy.get(), nullptr);
        EXPECT_EQ(a->getReferenceCount(), 3u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, ReplacingReleasesTheOldOneAndHoldingTheSameAgainIsSafe) {
    int deaths = 0;
    RefPtr<Counted> p;
    EXPECT_FALSE(p);
    auto* a = new Counted(deaths);
    p = a;
    a->release();  // the pointer's reference is the only one left
    // Only p keeps the object alive here, so releasing the old pointer before retaining the new
    // one would delete it.
    p = p.get();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    auto* b = new Counted(deaths);
    p = b;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(p.get(), b);
    RefPtr<Counted> other(b);
    // Creation, p and other make three references before the move; two remain after it.
    p = std::move(other);
    EXPECT_EQ(b->getReferenceCount(), 2u);
    p.reset();
    b->release();
    EXPECT_EQ(deaths, 2);
}

}  // namespace
