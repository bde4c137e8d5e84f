#pragma once
// Engine log: printf-style lines to stderr, or to a sink installed by tests.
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

}  // namespace cocos2d
