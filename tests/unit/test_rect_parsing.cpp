/*
 * Checks the text parsers for rects, points, sizes, single numbers and number lists against tables
 * of accepted and refused strings. The refusal tests for rects, points and lists fill the output
 * with a marker first, so they also prove that a failed parse leaves the caller's value alone.
 * Each check prints its input text on failure, because one loop covers many strings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "2d/RectParsing.h"

using namespace cocos2d;
using namespace cocos2d::sheet;

namespace {

struct RectCase {
    const char* text;
    Rect expected;
};

TEST(RectParsing, ReadsRectsAsPackersWriteThem) {
    const RectCase cases[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{{1, 2}, {3, 4}}", Rect(1, 2, 3, 4)},
        {" { { 1 , 2 } , { 3 , 4 } } ", Rect(1, 2, 3, 4)},
        {"{{0.5,-0.5},{10.25,3}}", Rect(0.5f, -0.5f, 10.25f, 3)},
        {"{{+7,.5},{1e1,2E0}}", Rect(7, 0.5f, 10, 2)},
        {"{{1.,0},{4,\t4}}", Rect(1, 0, 4, 4)},
        {"{{1048576,-1048576},{0,0}}", Rect(1048576, -1048576, 0, 0)},
    };
    for (const auto& c : cases) {
        // No expected rect holds -9, so a parser that returned true without writing the output
        // would fail the comparison below.
        Rect r(-9, -9, -9, -9);
        ASSERT_TRUE(parseRect(c.text, r)) << c.text;
        EXPECT_TRUE(r.equals(c.expected)) << c.text;
    }
}

TEST(RectParsing, NegativeZeroIsZero) {
    Vec2 v(5, 5);
    ASSERT_TRUE(parseVec2("{-0,-0.0}", v));
    EXPECT_EQ(v.x, 0.f);
    EXPECT_EQ(v.y, 0.f);
    EXPECT_TRUE(std::signbit(v.x));  // kept as written; it compares equal to 0
}

TEST(RectParsing, RejectsAnythingElseWithoutTouchingTheOutput) {
    // The magnitude limit is inclusive: 1048577 is refused here, while the accepted table takes
    // 1048576 with either sign.
    const char* rects[] = {
        "", "{}", "{{1,2},{3,4}", "{{1,2},{3,4}}}", "{{1,2},{3,4}}x", "{{1,2};{3,4}}", "{{1,2,3},{4,5}}",
        "{{1,2},{3}}", "{{nan,0},{1,1}}", "{{inf,0},{1,1}}", "{{0x10,0},{1,1}}", "{{1e400,0},{1,1}}",
        "{{1048577,0},{1,1}}", "{{0,0},{-2000000,1}}", "{{,0},{1,1}}", "{{.,0},{1,1}}", "{{1e,0},{1,1}}",
        "{{1 2},{3,4}}", "{{--1,0},{1,1}}", "{{1,2},{3,4px}}", "{1,2}",
    };
    for (const char* text : rects) {
        Rect r(7, 7, 7, 7);
        EXPECT_FALSE(parseRect(text, r)) << text;
        EXPECT_TRUE(r.equals(Rect(7, 7, 7, 7))) << text;
    }
    const char* points[] = {"", "{1}", "{1,2", "1,2", "{1,2}{", "{{1,2},{3,4}}", "{1,2,}"};
    for (const char* text : points) {
        Vec2 v(7, 7);
        EXPECT_FALSE(parseVec2(text, v)) << text;
        EXPECT_EQ(v, Vec2(7, 7)) << text;
    }
}

TEST(RectParsing, SizesAndSingleNumbers) {
    Size s;
    ASSERT_TRUE(parseSize("{ 32 , 0.5 }", s));
    EXPECT_EQ(s, Size(32, 0.5f));
    double d = 0;
    ASSERT_TRUE(parseNumber(" -12.75 ", d));
    EXPECT_EQ(d, -12.75);
    for (const char* bad : {"", " ", "12px", "1 2", "nan", "-inf", "1e999", "0x1p3"})
        EXPECT_FALSE(parseNumber(bad, d)) << bad;
}

TEST(RectParsing, NumberListsAreSpaceSeparated) {
    std::vector<double> v{42};
    ASSERT_TRUE(parseNumberList("0 1  2\t3\n4.5 -6 ", v));
    EXPECT_EQ(v, (std::vector<double>{0, 1, 2, 3, 4.5, -6}));
    ASSERT_TRUE(parseNumberList("   ", v));
    EXPECT_TRUE(v.empty());
    // The all-blank list has just emptied v, so the marker is put back. "1 2e999" fails at its
    // second number, which shows that a partly read list is not handed over.
    v = {42};
    for (const char* bad : {"1,2", "1-2", "1 a", "1 nan", "1 2e999", "{1 2}"}) {
        EXPECT_FALSE(parseNumberList(bad, v)) << bad;
        EXPECT_EQ(v, (std::vector<double>{42})) << bad;
    }
}

}  // namespace
