/*
 * Finds files along an ordered list of prefixes, reads them whole under a size limit and parses
 * property lists. Lookups go through lookUp and reads through readWholeFile, which reports a
 * reason without logging; readFound adds the log line for the public calls that log. The const
 * property list calls share two mutable records: the last parsed dictionary with its bytes, and
 * the last list refused for its size. Both change from one read to the next, so the order of calls
 * affects what is parsed, copied or logged.
 */
#include "platform/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "base/Log.h"
#include "base/PathNames.h"
#include "platform/PlistReader.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace cocos2d {
namespace fs = std::filesystem;

namespace {

bool isRegularFile(const std::string& path) {
    // The error_code overload makes a failed query count as "not there" instead of throwing.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::u8path(path), ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::u8path(path), ec);
}

std::string executableFolder() {
    std::error_code ec;
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A result equal to the buffer size means the path was cut off, so it is unusable.
    if (n == 0 || n == MAX_PATH) return "";
    fs::path exe(std::wstring(buffer, n));
#else
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
#endif
    std::string folder = exe.parent_path().generic_u8string();
    return pathnames::withTrailingSlash(folder);
}

// Finds `filename` along `searchPaths` without logging; "" when absent.
std::string lookUp(const std::vector<std::string>& searchPaths, const std::string& filename,
                   bool (*exists)(const std::string&)) {
    if (filename.empty()) return "";
    // An absolute name is tested as it stands and never joined to a search path.
    if (pathnames::isAbsolute(filename)) return exists(filename) ? filename : "";
    for (const std::string& prefix : searchPaths) {
        // Plain concatenation: a prefix must be empty or end in a slash, so "data/" and "a.plist"
        // give "data/a.plist". The first match wins.
        std::string candidate = prefix + filename;
        if (exists(candidate)) return candidate;
    }
    return "";
}

// `size` is the file's size when it is known, 0 otherwise.
bool readWholeFile(const std::string& path, uint64_t maxSize, std::vector<unsigned char>& out,
                   std::string& reason, uint64_t& size) {
    std::error_code ec;
    size = fs::file_size(fs::u8path(path), ec);
    if (ec) {
        // On error file_size returns the largest possible value; left in place, readFound would
        // take the failure for a file that is too large.
        size = 0;
        reason = ec.message();
        return false;
    }
    // Here `size` stays set on refusal, which is how readFound tells this failure from the others.
    if (size > maxSize) {
        reason = "its " + std::to_string(size) + " bytes are more than the limit of " + std::to_string(maxSize) +
                 " bytes";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> bytes;
    int err = 0;
    // Catching the allocation failure here lets the file be closed below on this path too.
    try {
        bytes.resize(static_cast<size_t>(size));
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        if (got < bytes.size()) {
            // Shorter than it was a moment ago, or a read error.
            if (std::ferror(file)) err = errno ? errno : EIO;
            // A file that shrank since its size was taken is no error: if 100 bytes were expected
            // and 80 came, the caller gets 80.
            bytes.resize(got);
        }
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    std::fclose(file);
    if (err) {
        reason = std::strerror(err);
        return false;
    }
    // The output is touched on success alone, so a failed read leaves the caller's bytes as they
    // were.
    out = std::move(bytes);
    return true;
}

// The bytes of `filename` found along the search paths; false with one line when it is
// missing, too large or unreadable. With `tooLarge` (path and size of the file that the read
// before refused for its size), the same file refused again at the same size gets no second
// line; a new such refusal is kept there for the read after this one.
bool readFound(const std::vector<std::string>& searchPaths, const std::string& filename, uint64_t maxSize,
               std::vector<unsigned char>& bytes, std::string& path,
               std::pair<std::string, uint64_t>* tooLarge = nullptr) {
    // Taking the record out empties it whatever happens next, so it can silence no more than the
    // one read that follows.
    const auto previous = tooLarge ? std::exchange(*tooLarge, {}) : std::pair<std::string, uint64_t>();
    path = lookUp(searchPaths, filename, isRegularFile);
    if (path.empty()) {
        log("FileUtils: cannot read '%s': %s", filename.c_str(), FileUtils::kNoSuchFile);
        return false;
    }
    std::string reason;
    uint64_t size = 0;
    if (!readWholeFile(path, maxSize, bytes, reason, size)) {
        if (tooLarge && size > maxSize) {
            // Three reads in a row of the same oversized list: the first logs and records it, the
            // second is silent and leaves the record empty, the third logs again.
            if (previous == std::make_pair(path, size)) return false;
            *tooLarge = {path, size};
        }
        log("FileUtils: cannot read '%s': %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

// The dictionary of a property list in memory, or false with the reason; running out of
// memory fails this list alone.
bool parseInto(const unsigned char* data, size_t size, ValueMap& map, std::string& reason) {
    try {
        if (plist::parseDictionary(data, size, map, reason)) return true;
    } catch (const std::bad_alloc&) {
        reason = "out of memory";
    }
    // A parse that fails halfway may have filled in some entries; the caller must not see them.
    map.clear();
    return false;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Built on the first call; initialisation of a local static is thread-safe in C++.
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    // "" keeps relative names relative, so the working directory is consulted first.
    _searchPaths.push_back("");
    std::string exeFolder = executableFolder();
    if (!exeFolder.empty()) _searchPaths.push_back(exeFolder);
}

FileUtils::~FileUtils() = default;

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    // Replaces the whole list, including the two default entries from the constructor.
    _searchPaths.clear();
    // The slash is needed because lookUp joins prefix and name without adding one.
    for (const std::string& p : paths) _searchPaths.push_back(pathnames::withTrailingSlash(p));
}

std::string FileUtils::findFullPath(const std::string& filename) const {
    return lookUp(_searchPaths, filename, isRegularFile);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::string found = findFullPath(filename);
    if (found.empty())
        log("FileUtils: cannot find '%s': %s", filename.c_str(), FileUtils::kNoSuchFile);
    return found;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename,
                                                const std::string& relativeFile) const {
    if (pathnames::isAbsolute(filename)) return filename;
    // Keeps what precedes the last part of `relativeFile`: "ui/menu.bin" with "bg.png" gives
    // "ui/bg.png". Whether the result exists is not checked.
    return relativeFile.substr(0, pathnames::lastPartStart(relativeFile)) + filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !findFullPath(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    return !lookUp(_searchPaths, dirPath, isDirectory).empty();
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    // Trailing slashes are stripped from this copy, though a lone "/" is kept; the log line still
    // shows the name as given.
    std::string path = dirPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) {
        log("FileUtils: cannot create folder '': empty name");
        return false;
    }
    if (isDirectory(path)) return true;
    std::error_code ec;
    fs::create_directories(fs::u8path(path), ec);
    // The folder's presence decides, not the error code, so it also counts as success when
    // something else created it meanwhile.
    if (isDirectory(path)) return true;
    // create_directories reports no error for some failures (a file in the way of the last part).
    std::string reason = ec ? ec.message() : "a file is in the way";
    log("FileUtils: cannot create folder '%s': %s", dirPath.c_str(), reason.c_str());
    return false;
}

bool FileUtils::readFile(const std::string& filename, uint64_t maxSize, std::vector<unsigned char>& bytes,
                         std::string& reason) const {
    const std::string path = lookUp(_searchPaths, filename, isRegularFile);
    if (path.empty()) {
        reason = kNoSuchFile;
        return false;
    }
    uint64_t size = 0;
    return readWholeFile(path, maxSize, bytes, reason, size);
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    // Caught before the lookup so that the log line gives the true cause and not a missing file.
    if (filename.empty()) {
        log("FileUtils: cannot read '': empty file name");
        return {};
    }
    std::vector<unsigned char> bytes;
    std::string path;
    // The result can be ignored, because on failure `bytes` is still empty.
    readFound(_searchPaths, filename, kMaxDataSize, bytes, path);
    return bytes;
}

std::shared_ptr<const ValueMap> FileUtils::getSharedValueMapFromFile(const std::string& filename) const {
    std::vector<unsigned char> bytes;
    std::string path;
    if (!readFound(_searchPaths, filename, kMaxPropertyListSize, bytes, path, &_lastTooLarge)) return nullptr;
    // The file is read again on each call and compared byte for byte, so a changed file is never
    // answered with the old dictionary. What the kept copy saves is the parsing.
    if (_lastDictionary.dictionary && path == _lastDictionary.path && bytes == _lastDictionary.bytes)
        return _lastDictionary.dictionary;
    // Set in advance for the case where allocating the map itself fails and parseInto is not
    // reached.
    std::string reason = "out of memory";
    std::shared_ptr<ValueMap> map;
    try {
        map = std::make_shared<ValueMap>();
    } catch (const std::bad_alloc&) {
        // `map` stays null and the reason says why.
    }
    if (!map || !parseInto(bytes.data(), bytes.size(), *map, reason)) {
        log("FileUtils: cannot parse '%s': %s", path.c_str(), reason.c_str());
        return nullptr;
    }
    // Replaced after a successful parse only; a list that fails to parse leaves the earlier
    // dictionary kept. The bytes can be moved now that parsing is done.
    _lastDictionary = ParsedFile{path, std::move(bytes), map};
    return map;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    // Remembered before the read, to tell afterwards whether the dictionary was already kept or
    // has just been parsed. The old one stays alive until the new one exists, so their addresses
    // cannot coincide.
    const ValueMap* kept = _lastDictionary.dictionary.get();
    std::shared_ptr<const ValueMap> map = getSharedValueMapFromFile(filename);
    if (!map) return {};
    // The two owners are `_lastDictionary` and the local `map`; a third would be a caller still
    // holding the shared one, whose contents must not be moved away. For an unchanged file the
    // first call parses and copies, the second moves the dictionary out, and the third parses
    // again.
    if (kept && map.get() == kept && map.use_count() == 2) {
        // Handed over, not copied, when nobody else holds it: a sheet's second reader is its last.
        _lastDictionary = ParsedFile{};
        // Casting const away is allowed because the object was created as a non-const ValueMap.
        return std::move(*std::const_pointer_cast<ValueMap>(map));
    }
    return *map;
}

ValueMap FileUtils::getValueMapFromData(const unsigned char* data, size_t size) const {
    ValueMap map;
    std::string reason;
    if (!parseInto(data, size, map, reason)) {
        log("FileUtils: cannot parse data in memory: %s", reason.c_str());
        return {};
    }
    return map;
}

long long FileUtils::getModificationTime(const std::string& fullPath) const {
    if (fullPath.empty()) return 0;
    // The path is used as given, without the search paths.
    struct stat st;
    if (stat(fullPath.c_str(), &st) != 0) return 0;
#if defined(_WIN32) || defined(__APPLE__)
    // Whole seconds scaled to nanoseconds, so two changes within the same second give equal times
    // here; the other branch adds the nanosecond part.
    return static_cast<long long>(st.st_mtime) * 1000000000LL;
#else
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
#endif
}

}  // namespace cocos2d
