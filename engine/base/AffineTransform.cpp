/*
 * Builds rotation matrices and inverts transforms, where x' = a*x + c*y + tx and y' = b*x + d*y +
 * ty.
 */
#include "base/AffineTransform.h"

#include <cmath>

namespace cocos2d {

const AffineTransform AffineTransform::IDENTITY{};

AffineTransform AffineTransform::rotation(float degrees) {
    // Exact values for the quarter turns keep 90-degree drawing pixel-exact.
    int quarter = static_cast<int>(std::lround(degrees / 90.f));
    if (std::fabs(degrees - quarter * 90.f) < 1e-6f) {
        // Wraps negative turns into 0 to 3: -90 degrees gives quarter -1, then -1 + 4 = 3, the
        // default case.
        switch (((quarter % 4) + 4) % 4) {
            case 0: return {1.f, 0.f, 0.f, 1.f, 0.f, 0.f};
            case 1: return {0.f, -1.f, 1.f, 0.f, 0.f, 0.f};
            case 2: return {-1.f, 0.f, 0.f, -1.f, 0.f, 0.f};
            default: return {0.f, 1.f, -1.f, 0.f, 0.f, 0.f};
        }
    }
    float r = -degrees * 3.14159265358979f / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0.f, 0.f};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A zero determinant has no inverse; IDENTITY avoids dividing by zero below.
    if (det == 0.f) return IDENTITY;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace cocos2d
