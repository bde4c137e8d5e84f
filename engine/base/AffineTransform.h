#pragma once
// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#include "base/Types.h"

namespace cocos2d {

struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    // Clockwise rotation in degrees, as nodes are rotated.
    static AffineTransform rotation(float degrees);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: o is applied first.
    AffineTransform operator*(const AffineTransform& o) const {
        return {a * o.a + c * o.b,          b * o.a + d * o.b,          a * o.c + c * o.d,
                b * o.c + d * o.d,          a * o.tx + c * o.ty + tx,   b * o.tx + d * o.ty + ty};
    }
    AffineTransform inverse() const;
    bool isIdentity() const { return a == 1.f && b == 0.f && c == 0.f && d == 1.f && tx == 0.f && ty == 0.f; }
    static const AffineTransform IDENTITY;
};

}  // namespace cocos2d
