/*
 * Checks how a value converts between types, compares, copies, moves and prints itself. One table
 * fixes the conversions, and separate tests take what equality cannot show, such as the sign of
 * zero or NaN. The ownership tests rest on deep copies: nested vectors and maps are changed
 * through one value and read through another. Const access to the wrong container type gives an
 * empty one and changes nothing, while non-const access turns the value into that container.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace cocos2d {
// Failure messages show values readably.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.getDescription(); }
}  // namespace cocos2d

using cocos2d::Value;
using cocos2d::ValueMap;
using cocos2d::ValueVector;

namespace {

struct ConversionCase {
    const char* name;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
};

// Fractions are cut toward zero (-2.75 gives -2) and numbers outside the int range clamp to its
// ends. Text reads as its leading number, so "12px" gives 12, but its truth is a separate rule:
// empty text, "false" in lower or upper case and zero numbers are false, other text is true, hence
// "yes" is 0 yet true. Containers convert to zero, false and empty text.
const ConversionCase kConversions[] = {
    {"none", Value(), 0, 0.0, false, ""},
    {"true", Value(true), 1, 1.0, true, "true"},
    {"false", Value(false), 0, 0.0, false, "false"},
    {"int", Value(12), 12, 12.0, true, "12"},
    {"negative int", Value(-7), -7, -7.0, true, "-7"},
    {"zero int", Value(0), 0, 0.0, false, "0"},
    {"half float", Value(0.5f), 0, 0.5, true, "0.5"},
    {"whole float", Value(16.0f), 16, 16.0, true, "16"},
    {"negative zero float", Value(-0.0f), 0, -0.0, false, "-0"},
    {"float truncates", Value(-2.75f), -2, -2.75, true, "-2.75"},
    {"tenth float", Value(0.1f), 0, static_cast<double>(0.1f), true, "0.1"},
    {"tenth double", Value(0.1), 0, 0.1, true, "0.1"},
    {"huge double clamps", Value(1e300), INT_MAX, 1e300, true, "1e+300"},
    {"tiny double clamps", Value(-1e300), INT_MIN, -1e300, true, "-1e+300"},
    {"digit string", Value("3"), 3, 3.0, true, "3"},
    {"fraction string", Value("1.5"), 1, 1.5, true, "1.5"},
    {"negative fraction string", Value("-2.5"), -2, -2.5, true, "-2.5"},
    {"leading number", Value("12px"), 12, 12.0, true, "12px"},
    {"spaces and plus", Value(" +4"), 4, 4.0, true, " +4"},
    {"exponent string", Value("1e3"), 1000, 1000.0, true, "1e3"},
    {"zero string", Value("0"), 0, 0.0, false, "0"},
    {"zero fraction string", Value("0.0"), 0, 0.0, false, "0.0"},
    {"empty string", Value(""), 0, 0.0, false, ""},
    {"false string", Value("false"), 0, 0.0, false, "false"},
    {"upper false string", Value("FALSE"), 0, 0.0, false, "FALSE"},
    {"true string", Value("true"), 1, 1.0, true, "true"},
    {"word string", Value("yes"), 0, 0.0, true, "yes"},
    {"too big string clamps", Value("99999999999"), INT_MAX, 99999999999.0, true, "99999999999"},
    {"vector", Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
    {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
};

TEST(ValueConversion, Table) {
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // Compared exactly, which is why the row for 0.1f expects the widened float and not 0.1.
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueConversion, NegativeZeroKeepsItsSign) {
    // -0.0 == 0.0 holds, so the table would pass even with the sign lost; signbit tells them
    // apart.
    EXPECT_TRUE(std::signbit(Value(-0.0f).asFloat()));
    EXPECT_TRUE(std::signbit(Value("-0").asDouble()));
}

TEST(ValueConversion, NotANumberIsSafe) {
    Value nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.asInt(), 0);
    // NaN equals nothing, itself included, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(nan.asFloat()));
    EXPECT_EQ(Value(std::numeric_limits<float>::infinity()).asInt(), INT_MAX);
}

TEST(ValueConversion, FloatTextReadsBackExactly) {
    const float floats[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, 16777216.0f, -123.456f, 2.5e-7f};
    for (float f : floats) {
        std::string text = Value(f).asString();
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f);
        EXPECT_EQ(Value(text).asFloat(), f);
        // Rules out needless digits: 0.1f at 17 digits would read 0.10000000149011612, 19
        // characters, though that also reads back exactly.
        EXPECT_LE(text.size(), 14u) << "not the shortest form";
    }
    const double doubles[] = {0.1, 1.0 / 3.0, 1e-300, 123456789.125};
    for (double d : doubles) {
        std::string text = Value(d).asString();
        SCOPED_TRACE(text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d);
    }
}

TEST(ValueEquality, SameTypeAndContents) {
    EXPECT_EQ(Value(), Value::Null);
    EXPECT_EQ(Value(3), Value(3));
    EXPECT_NE(Value(3), Value(4));
    EXPECT_NE(Value(1), Value(1.0)) << "different types";
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    // The length is passed because a plain literal would end at the NUL and leave just "a", the
    // value the next line must differ from.
    EXPECT_EQ(Value(std::string("a\0b", 3)), Value(std::string("a\0b", 3)));
    EXPECT_NE(Value(std::string("a\0b", 3)), Value("a"));

    ValueMap inner{{"x", Value(ValueVector{Value(1), Value("two")})}};
    ValueMap other = inner;
    EXPECT_EQ(Value(inner), Value(other));
    // Edits a vector nested inside the copied map; inner keeps "two", so the comparison has to
    // look below the top level.
    other["x"].asValueVector()[1] = "three";
    EXPECT_NE(Value(inner), Value(other));
    EXPECT_NE(Value(ValueVector{}), Value(ValueMap{}));
}

TEST(ValueOwnership, CopiesAreDeepAndMovesEmptyTheSource) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1)})}});
    Value copy = original;
    copy.asValueMap()["list"].asValueVector().push_back(Value(2));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 2u);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 2u);

    Value assigned;
    assigned = moved;
    EXPECT_EQ(assigned, moved);
    assigned = 5;
    EXPECT_EQ(assigned.getType(), Value::Type::INTEGER);
    EXPECT_EQ(assigned.asInt(), 5);
}

TEST(ValueOwnership, AssigningFromOwnContentsIsSafe) {
    // The element lives inside the value being overwritten.
    Value v(ValueVector{Value("inner"), Value(2)});
    // The assignment has to take the element out before it destroys the vector that holds it, or
    // it would read a dead object. The move below has the same trap one level down.
    v = v.asValueVector()[0];
    EXPECT_EQ(v, Value("inner"));

    Value m(ValueMap{{"k", Value(ValueMap{{"deep", Value(1)}})}});
    m = std::move(m.asValueMap()["k"]);
    EXPECT_EQ(m.asValueMap().at("deep").asInt(), 1);

    Value self(ValueVector{Value(1)});
    Value& alias = self;
    // Self-assignment must not clear the contents before copying them.
    self = alias;
    EXPECT_EQ(self.asValueVector().size(), 1u);
}

TEST(ValueContainers, WrongTypeGivesEmptyContainers) {
    // Being const selects the read-only accessors, which leave the type alone; a and b below go
    // through the others and change type.
    const Value constant(7);
    EXPECT_TRUE(constant.asValueMap().empty());
    EXPECT_TRUE(constant.asValueVector().empty());
    EXPECT_EQ(constant.asInt(), 7) << "const access must not change the value";

    Value a(1), b("text");
    a.asValueMap()["leak"] = Value(true);
    b.asValueVector().push_back(Value(9));
    EXPECT_EQ(a.getType(), Value::Type::MAP);
    EXPECT_EQ(a.asValueMap().size(), 1u) << "writes stay with the value that took them";
    EXPECT_EQ(b.asValueVector().size(), 1u);

    Value c(2.5), d;
    EXPECT_TRUE(c.asValueMap().empty()) << "no data from another value's map";
    EXPECT_TRUE(d.asValueVector().empty());
    EXPECT_TRUE(constant.asValueMap().empty()) << "the shared empty map stays empty";
    EXPECT_TRUE(Value::Null.asValueVector().empty());
}

TEST(ValueDescription, SortedAndNested) {
    Value v(ValueMap{
        {"b", Value(ValueVector{Value(1), Value("s")})},
        {"a", Value(0.5f)},
        {"c", Value(ValueMap{})},
        {"d", Value()},
    });
    // Keys come out sorted although b was given first. Each level adds two spaces, strings are
    // quoted, and an empty map stays on one line.
    EXPECT_EQ(v.getDescription(),
              "{\n"
              "  a: 0.5\n"
              "  b: [\n"
              "    1\n"
              "    \"s\"\n"
              "  ]\n"
              "  c: {}\n"
              "  d: null\n"
              "}");
}

}  // namespace
