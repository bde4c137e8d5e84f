#pragma once
// Turns the bytes of a property list (XML or binary) into engine values.
#include <cstddef>
#include <string>

#include "base/Value.h"

namespace cocos2d {
namespace plist {

// Containers nested deeper than this are refused rather than risking the stack.
constexpr int kMaxDepth = 256;

// Parses a property list whose root is a dictionary into `out`.
// dict -> MAP, array -> VECTOR, string -> STRING, bool -> BOOLEAN,
// integer -> INTEGER (outside the int range: DOUBLE), real -> DOUBLE,
// date -> STRING "YYYY-MM-DDTHH:MM:SSZ" (UTC), data -> STRING in base64,
// uid -> INTEGER (outside the int range: DOUBLE).
// On failure returns false, leaves `out` empty and says why in `reason`.
bool parseDictionary(const unsigned char* data, size_t size, ValueMap& out, std::string& reason);
// The same through libplist alone, without the fast reader of plain XML lists: what that
// reader must agree with.
bool parseDictionaryFully(const unsigned char* data, size_t size, ValueMap& out, std::string& reason);

}  // namespace plist
}  // namespace cocos2d
