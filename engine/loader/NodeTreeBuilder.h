#pragma once
// Makes the engine objects of a checked node file: one node per entry, of its kind, with
// its common properties, and its children in file order.
#include <string>

#include "NodeFile_generated.h"

namespace cocos2d {

class Node;

namespace loader {

class NodeTreeBuilder {
public:
    // Image names are taken relative to the folder of `nodeFilePath`.
    explicit NodeTreeBuilder(std::string nodeFilePath);

    // The root, autoreleased; null, with `reason`, when a node cannot be made.
    // The tree must have passed checkNodeFile, which bounds its depth.
    Node* build(const nodefile::NodeTree& root, std::string& reason) const;

private:
    Node* buildNode(const nodefile::NodeTree& tree, const std::string& path, std::string& reason) const;

    std::string _nodeFilePath;
};

}  // namespace loader
}  // namespace cocos2d
