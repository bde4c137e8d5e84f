#pragma once
// File access for the engine: search paths, full-path lookup, reading bytes,
// property lists and directory creation. Paths use "/" as separator.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Value.h"

namespace cocos2d {

class FileUtils {
public:
    static FileUtils* getInstance();
    virtual ~FileUtils();

    // Search paths in order; by default the working directory, then the executable's folder.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The first existing file for `filename` along the search paths; an absolute path is
    // returned as it is; "" when nothing exists.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    // The same lookup without the log line when nothing exists, for callers that name the
    // missing file in a line of their own.
    std::string findFullPath(const std::string& filename) const;
    // `filename` taken relative to the folder that holds `relativeFile`.
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile) const;
    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    // Creates the folder and every missing parent; true when it exists afterwards.
    virtual bool createDirectory(const std::string& dirPath) const;

    // Whole files beyond these sizes are refused before anything is read: what the engine
    // reads whole it holds in memory at once.
    static constexpr uint64_t kMaxDataSize = 1ull << 30;           // getDataFromFile
    static constexpr uint64_t kMaxPropertyListSize = 256ull << 20;  // getValueMapFromFile
    // The reason every engine line gives for a file that is not there.
    static constexpr const char* kNoSuchFile = "no such file";

    // Reads the whole file found along the search paths into `bytes` with one read of its
    // known size. False with the reason (missing, more than `maxSize` bytes, unreadable, out
    // of memory) when it cannot, `bytes` left as it was; logs nothing.
    bool readFile(const std::string& filename, uint64_t maxSize, std::vector<unsigned char>& bytes,
                  std::string& reason) const;
    // The file's bytes, looked up along the search paths; empty on failure (logged).
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    // A property list (XML or binary) as a dictionary; empty on failure (logged). The last
    // dictionary parsed is kept with the file's bytes: the next read of the same unchanged
    // file (a sheet is read by the frame cache and then by its user) takes it instead of
    // parsing; a read after that parses again. Of two reads in a row that refuse the same
    // file for its size, only the first logs.
    virtual ValueMap getValueMapFromFile(const std::string& filename) const;
    // The same dictionary without a copy, null on failure (logged): it stays the kept one,
    // so a getValueMapFromFile of the same file after it neither parses nor copies.
    std::shared_ptr<const ValueMap> getSharedValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const unsigned char* data, size_t size) const;

    // Modification time of an existing file in nanoseconds, 0 when unknown.
    long long getModificationTime(const std::string& fullPath) const;

protected:
    FileUtils();

private:
    struct ParsedFile {
        std::string path;
        std::vector<unsigned char> bytes;
        std::shared_ptr<const ValueMap> dictionary;
    };

    std::vector<std::string> _searchPaths;
    mutable ParsedFile _lastDictionary;
    // The path and size of the last property list refused for its size, for the read after it.
    mutable std::pair<std::string, uint64_t> _lastTooLarge;
};

}  // namespace cocos2d
