/*
 * Takes path strings apart at the last separator and the last dot, working on the text alone
 * without asking the file system.
 */
#include "base/PathNames.h"

namespace cocos2d {
namespace pathnames {
namespace {

// Where the extension's dot is, or npos.
size_t extensionDot(const std::string& path) {
    const size_t start = lastPartStart(path);
    const size_t dot = path.rfind('.');
    // The dot must lie beyond the first character of the last part: "a/.b" has start 2 and dot 2,
    // so no extension, and in "a.b/c" the dot at 1 belongs to the folder.
    return dot != std::string::npos && dot > start ? dot : std::string::npos;
}

}  // namespace

bool isSeparator(char c) {
#if defined(_WIN32)
    if (c == '\\') return true;
#endif
    return c == '/';
}

bool isAbsolute(const std::string& path) {
#if defined(_WIN32)
    if (path.size() >= 2 && path[1] == ':') return true;
#endif
    return !path.empty() && isSeparator(path[0]);
}

size_t lastPartStart(const std::string& path) {
    for (size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) return i;
    return 0;
}

std::string folder(const std::string& path) {
    const size_t start = lastPartStart(path);
    // Drops the separator as well: "a/b/c" has start 4 and gives "a/b".
    return start == 0 ? std::string() : path.substr(0, start - 1);
}

std::string extension(const std::string& path) {
    const size_t dot = extensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

// Without an extension the length is npos, and substr returns the whole path.
std::string withoutExtension(const std::string& path) { return path.substr(0, extensionDot(path)); }

std::string withTrailingSlash(std::string path) {
    // An empty path stays empty, since a lone slash would turn it into the root.
    if (!path.empty() && !isSeparator(path.back())) path += '/';
    return path;
}

}  // namespace pathnames
}  // namespace cocos2d
