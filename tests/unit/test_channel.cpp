/*
 * Checks the integer channel arithmetic against the exact quotient by 255, rounded in floating
 * point.
 */
#include "base/Channel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cocos2d;

namespace {

TEST(Channel, ProductIsTheNearestOfTheExactQuotientForEveryPair) {
    // Mismatches are counted and tested once, so a wrong formula gives one failure instead of
    // thousands.
    int wrong = 0;
    for (unsigned a = 0; a <= 255; ++a)
        for (unsigned b = 0; b <= 255; ++b)
            if (multiplyChannels(a, b) != static_cast<unsigned>(std::lround(a * b / 255.0))) ++wrong;
    EXPECT_EQ(wrong, 0);
    for (unsigned a = 0; a <= 255; ++a) {
        EXPECT_EQ(multiplyChannels(a, 255), a);  // full scale keeps the value
        EXPECT_EQ(multiplyChannels(a, 0), 0u);
    }
}

// 127 and 128 lie on either side of the half at 127.5 and must give 0 and 1; 382 and 383 do the
// same around 382.5.
TEST(Channel, DivisionRoundsSumsOfWeightsToTheNearest) {
    // Blending divides sums of products larger than one product.
    for (unsigned v : {0u, 127u, 128u, 382u, 383u, 65025u, 65025u * 2 - 1})
        EXPECT_EQ(divide255(v), static_cast<unsigned>(std::lround(v / 255.0))) << v;
}

}  // namespace
