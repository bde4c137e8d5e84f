#pragma once
// Loads a node file (a FlatBuffers binary of the schema in loader/NodeFile.fbs) into a
// tree of nodes. Every byte is verified before it is used; a bad file gives null and
// one log line naming the file and the reason.
#include <cstddef>
#include <string>

namespace cocos2d {

class Node;

class CSLoader {
public:
    static CSLoader* getInstance();

    // The root of the file found along the search paths, autoreleased; null on failure.
    static Node* createNode(const std::string& filename);
    // The same from bytes in memory: `filePath` names them in the log line and is the file
    // that image names are relative to.
    static Node* createNodeWithData(const unsigned char* data, size_t size, const std::string& filePath);

    // Larger files are refused unread.
    static constexpr size_t kMaxFileSize = 16u << 20;

private:
    CSLoader() = default;
};

}  // namespace cocos2d
