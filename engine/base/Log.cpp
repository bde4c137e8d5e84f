/*
 * Formats a message, escapes it into one line and hands it to the installed sink or, without one,
 * to stderr.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace cocos2d {
namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses a copy because vsnprintf consumes the argument list, which
    // the second pass needs whole; a negative result leaves the line empty.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    line = escapeControlCharacters(line);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
}

std::string escapeControlCharacters(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed, and then bytes from 0x80 up, as in UTF-8 text, would compare
        // as below 0x20.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // High four bits first: byte 0x1b gives the digits 1 and b.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace cocos2d
