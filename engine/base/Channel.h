#pragma once
// Arithmetic on 8-bit colour channels, rounded to the nearest value. 255 is odd, so a
// quotient by it never falls halfway and the rounding is exact.
#include <cstdint>

namespace cocos2d {

// v / 255, rounded to the nearest integer.
constexpr unsigned divide255(unsigned v) { return (v + 127) / 255; }

// One channel scaled by another: a * b / 255.
constexpr uint8_t multiplyChannels(unsigned a, unsigned b) { return static_cast<uint8_t>(divide255(a * b)); }

}  // namespace cocos2d
