#pragma once
// Reads the number strings sprite-sheet packers write: "{x,y}", "{{x,y},{w,h}}" and
// space-separated lists, strictly: any stray character, NaN, infinity or a magnitude
// beyond kMaxMagnitude makes the whole string unreadable.
#include <string>
#include <vector>

#include "base/Types.h"

namespace cocos2d {
namespace sheet {

// Larger than any texture or sprite, small enough for float arithmetic to stay exact
// on whole pixels and for the raster's coordinate limit.
constexpr double kMaxMagnitude = 1048576.0;

// One decimal number, optionally signed, with fraction and exponent ("-0", ".5", "1e2").
bool parseNumber(const std::string& text, double& out);
bool parseVec2(const std::string& text, Vec2& out);   // "{x,y}"
bool parseSize(const std::string& text, Size& out);   // "{w,h}"
bool parseRect(const std::string& text, Rect& out);   // "{{x,y},{w,h}}"
// Numbers separated by white space; an empty or blank string gives an empty list.
bool parseNumberList(const std::string& text, std::vector<double>& out);

}  // namespace sheet
}  // namespace cocos2d
