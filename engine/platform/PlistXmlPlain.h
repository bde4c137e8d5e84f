#pragma once
// A fast reader for the plain XML property lists that texture packers write: a dictionary
// root of dictionaries, arrays, keys, ASCII strings with the five named entities, small
// integers and booleans. Whatever lies outside that (other types, comments, character
// references, non-ASCII text, duplicate keys, deep nesting, any flaw) is
// left to the full reader, which gives the same values and names every fault.
#include <cstddef>

#include "base/Value.h"

namespace cocos2d {
namespace plist {

// True with `out` filled when `data` is such a plain list; false (and `out` empty) when
// the full reader must take it.
bool readPlainXml(const unsigned char* data, size_t size, ValueMap& out);

}  // namespace plist
}  // namespace cocos2d
