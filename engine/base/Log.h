#pragma once
// Engine log: printf-style lines to stderr, or to a sink installed by tests. Each call is
// exactly one line: control characters in it are escaped, so text from a file cannot
// start a line of its own.
#include <functional>
#include <string>

namespace cocos2d {

void log(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink (an empty function restores stderr); returns the previous one.
LogSink setLogSink(LogSink sink);

// `text` with every byte below 0x20 and 0x7f written as an escape: "\n", "\r", "\t",
// else "\x" and two hex digits. Other bytes are kept as they are.
std::string escapeControlCharacters(const std::string& text);

}  // namespace cocos2d
