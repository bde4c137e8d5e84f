#pragma once
// The parts of a file path, by one rule for the whole engine: parts are separated by '/'
// (on Windows by '\' as well); a path's extension runs from the last dot of its last part,
// unless that dot starts the part (".profile" has none).
#include <string>

namespace cocos2d {
namespace pathnames {

bool isSeparator(char c);
// Rooted: "/..." (on Windows also "\..." and a drive letter, "C:...").
bool isAbsolute(const std::string& path);
// Where the last part starts: 0 for a bare name.
size_t lastPartStart(const std::string& path);
// Everything before the last separator; "" for a bare name.
std::string folder(const std::string& path);
// The extension with its dot, as written; "" for none.
std::string extension(const std::string& path);
std::string withoutExtension(const std::string& path);
// A folder to put a name after: "" stays "", anything else ends in a separator.
std::string withTrailingSlash(std::string path);

}  // namespace pathnames
}  // namespace cocos2d
