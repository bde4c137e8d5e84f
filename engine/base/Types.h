/*
 * Holds geometry and colour in small structs that are passed and copied by value. Comparison is
 * exact and member by member, so two floats that differ only by rounding are unequal. Geometry
 * starts at zero and colours start as opaque white. Implicit conversions let a Size stand where a
 * Vec2 is wanted and a Color3B where a Color4B is.
 */
#pragma once
// Plain value types: vectors, sizes, rectangles, colours.
#include <cstdint>

namespace cocos2d {

struct Vec2 {
    float x = 0.f, y = 0.f;
    Vec2() = default;
    Vec2(float xx, float yy) : x(xx), y(yy) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

struct Size {
    float width = 0.f, height = 0.f;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    Size operator/(float a) const { return {width / a, height / a}; }
    Size operator*(float a) const { return {width * a, height * a}; }
    // Width becomes x and height becomes y, so a size can enter vector arithmetic without a cast.
    operator Vec2() const { return {width, height}; }
    bool equals(const Size& o) const { return width == o.width && height == o.height; }
    bool operator==(const Size& o) const { return equals(o); }
    bool operator!=(const Size& o) const { return !equals(o); }
    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    bool containsPoint(const Vec2& p) const {
        // All four edges count as inside: with x 0 and width 10, both x = 0 and x = 10 are held,
        // so a point on the shared edge of two rectangles lies in both. With a negative width or
        // height the maximum falls below the minimum and no point matches.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator==(const Rect& o) const { return equals(o); }
    static const Rect ZERO;
};

struct Color4B;

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE;
    static const Color3B BLACK;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Implicit on purpose of use: a colour without alpha becomes opaque unless the caller passes
    // another alpha.
    Color4B(const Color3B& c, uint8_t aa = 255) : r(c.r), g(c.g), b(c.b), a(aa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    static const Color4B WHITE;
    static const Color4B BLACK;
};

}  // namespace cocos2d
