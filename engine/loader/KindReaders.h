#pragma once
// One reader per node kind: each makes the engine object for a node of the file from its
// options (absent options keep the object's defaults) and its size, which each kind takes
// in its own way. Each returns an autoreleased node, or null when the engine cannot make it.
#include <string>

#include "NodeFile_generated.h"

namespace cocos2d {

class Node;

namespace loader {

// Where the node being read comes from.
struct ReadContext {
    const std::string& nodeFilePath;
    const std::string& nodePath;  // e.g. "Root/Panel", for log lines
    // An image name of the file, relative to the node file's folder; "" for none.
    std::string imagePath(const flatbuffers::String* name) const;
};

Node* readPlainNode(const nodefile::NodeTree& tree, const ReadContext& context);
Node* readSprite(const nodefile::NodeTree& tree, const ReadContext& context);
Node* readText(const nodefile::NodeTree& tree, const ReadContext& context);
Node* readPanel(const nodefile::NodeTree& tree, const ReadContext& context);
Node* readButton(const nodefile::NodeTree& tree, const ReadContext& context);
Node* readTextField(const nodefile::NodeTree& tree, const ReadContext& context);

}  // namespace loader
}  // namespace cocos2d
