#pragma once
// Checks run on untrusted property-list bytes before libplist sees them: libplist
// recurses once per nesting level and expands shared binary objects into copies,
// so hostile input could otherwise overflow the stack or exhaust memory.
#include <cstddef>
#include <string>

namespace cocos2d {
namespace plist {

// True when `data` may be handed to libplist; otherwise false with `reason` set.
// Refuses containers nested more than `maxDepth` levels, binary object graphs
// that are out of range, cyclic, or expand to more than `maxNodes` values.
bool checkBinary(const unsigned char* data, size_t size, int maxDepth, size_t maxNodes,
                 std::string& reason);
bool checkXml(const unsigned char* data, size_t size, int maxDepth, std::string& reason);

}  // namespace plist
}  // namespace cocos2d
