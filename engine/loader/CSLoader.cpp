/*
 * Turns the bytes of a node file into nodes in stages, each relying on the one before: size and
 * identifier, FlatBuffers verification, the check against the limits, then the builder. createNode
 * gets the bytes from a file and createNodeWithData from memory, and both end in load. A failure
 * at any stage logs its reason and returns null.
 */
#include "loader/CSLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "NodeFile_generated.h"
#include "base/Log.h"
#include "loader/NodeFileCheck.h"
#include "loader/NodeTreeBuilder.h"
#include "platform/FileUtils.h"

namespace cocos2d {
namespace {

// One set of limits feeds both the verifier options and checkNodeFile, so a change here moves
// both.
const loader::NodeFileLimits kLimits;

// The identifier as it stands in the file, printable whatever the bytes are.
std::string describeIdentifier(const uint8_t* buffer) {
    const char* id = flatbuffers::GetBufferIdentifier(buffer);
    std::string out;
    for (size_t i = 0; i < flatbuffers::kFileIdentifierLength; ++i) {
        unsigned char c = static_cast<unsigned char>(id[i]);
        // The backslash is escaped too, so that a literal one cannot be mistaken for the start of
        // an escape.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Room for a backslash, an x, two digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// `buffer` is aligned for every scalar the schema holds.
Node* load(const uint8_t* buffer, size_t size, const std::string& filePath) {
    auto fail = [&](const std::string& reason) -> Node* {
        log("CSLoader: cannot load '%s': %s", filePath.c_str(), reason.c_str());
        return nullptr;
    };
    if (size > CSLoader::kMaxFileSize) return fail("larger than " + std::to_string(CSLoader::kMaxFileSize) + " bytes");
    // The root offset and the identifier.
    if (size < sizeof(flatbuffers::uoffset_t) + flatbuffers::kFileIdentifierLength)
        return fail("too short to be a node file (" + std::to_string(size) + " bytes)");
    // The identifier lies just behind the four-byte root offset, so this reads up to byte 8 and
    // must follow the length test.
    if (!nodefile::NodeFileBufferHasIdentifier(buffer))
        return fail("not a node file (identifier \"" + describeIdentifier(buffer) + "\", expected \"" +
                    nodefile::NodeFileIdentifier() + "\")");

    flatbuffers::Verifier::Options options;
    // Tables nest two per level of nodes (the node and its options) below the file's own.
    options.max_depth = static_cast<flatbuffers::uoffset_t>(2 * kLimits.maxNesting + 2);
    // At most two tables per node plus the file's own: a limit of 100 nodes would allow 201. The
    // verifier counts visits, so a table reached through several offsets counts each time.
    options.max_tables = 2 * kLimits.maxNodes + 1;
    flatbuffers::Verifier verifier(buffer, size, options);
    if (!nodefile::VerifyNodeFileBuffer(verifier))
        return fail("the node file is damaged, truncated or nested too deeply (verification failed)");

    // The generated accessors follow offsets without bounds checks, so nothing may be read through
    // `file` before verification has passed.
    const nodefile::NodeFile* file = nodefile::GetNodeFile(buffer);
    std::string reason;
    if (!loader::checkNodeFile(*file, kLimits, reason)) return fail(reason);
    Node* root = loader::NodeTreeBuilder(filePath).build(*file->root(), reason);
    if (!root) return fail(reason);
    return root;
}

}  // namespace

CSLoader* CSLoader::getInstance() {
    static CSLoader instance;
    return &instance;
}

Node* CSLoader::createNode(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->findFullPath(filename);
    if (fullPath.empty()) {
        log("CSLoader: cannot load '%s': %s", filename.c_str(), FileUtils::kNoSuchFile);
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!files->readFile(fullPath, kMaxFileSize, bytes, reason)) {
        log("CSLoader: cannot load '%s': %s", fullPath.c_str(), reason.c_str());
        return nullptr;
    }
    if (bytes.empty()) {
        log("CSLoader: cannot load '%s': empty file", fullPath.c_str());
        return nullptr;
    }
    // The vector's storage comes from operator new, which aligns it for ordinary scalars, so load
    // can use it directly. It is freed on return, so the nodes must not keep pointers into it.
    return load(bytes.data(), bytes.size(), fullPath);
}

Node* CSLoader::createNodeWithData(const unsigned char* data, size_t size, const std::string& filePath) {
    // With size 0, load refuses null data as too short before reading a byte.
    if (!data) size = 0;
    bool aligned = reinterpret_cast<uintptr_t>(data) % alignof(std::max_align_t) == 0;
    // Empty or oversized input is passed on uncopied, since load rejects it on its size alone.
    if (aligned || size == 0 || size > kMaxFileSize) return load(data, size, filePath);
    // FlatBuffers reads scalars in place, so they must be aligned in memory, not just in the buffer.
    std::vector<uint8_t> copy(data, data + size);
    return load(copy.data(), copy.size(), filePath);
}

}  // namespace cocos2d
