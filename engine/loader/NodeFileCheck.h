#pragma once
// Checks what the FlatBuffers verifier cannot: that a verified node file stays within the
// loader's limits and holds only known kinds and sane values, before any node is made.
#include <string>

#include "NodeFile_generated.h"

namespace cocos2d {
namespace loader {

struct NodeFileLimits {
    int maxNesting = 32;          // levels of nodes, the root being level 1
    unsigned maxNodes = 10000;
    float maxCoordinate = 1e6f;   // bound on positions, anchors and sizes
    float maxFontSize = 512.f;
    int maxTextLength = 1 << 20;  // in characters, for text fields
    size_t maxStringBytes = 1 << 16;
};

// A node's name, shortened and made printable for a log line; "#index" when it has none.
std::string nodeLabel(const nodefile::NodeTree& tree, unsigned index);

// True when every node of `file` can be built; otherwise `reason` names the node and the fault.
bool checkNodeFile(const nodefile::NodeFile& file, const NodeFileLimits& limits, std::string& reason);

}  // namespace loader
}  // namespace cocos2d
