/*
 * Walks UTF-8 text one character at a time. sequenceLength alone decides what is well formed, and
 * decoding, counting and offsets all step by its result, so they agree on where each character
 * starts. Before the end of the text it returns at least 1, which is what lets the loops finish.
 * encode goes the other way, from a code point to bytes.
 */
#include "base/Utf8.h"

namespace cocos2d {
namespace utf8 {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

inline unsigned char byteAt(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }
inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t sequenceLength(const std::string& text, size_t pos) {
    if (pos >= text.size()) return 0;
    const unsigned char lead = byteAt(text, pos);
    size_t need;
    char32_t min;
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms and F5 upward would pass U+10FFFF, so they fall to
    // the last branch along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        min = 0x10000;
    } else {
        return 1;
    }
    // Cannot wrap, because pos was found to be below size() above.
    if (text.size() - pos < need) return 1;
    // Keeps the payload bits of the lead byte. For E2 82 AC, need is 3 and the mask 0x0F, so cp
    // goes 0x2, 0x82, 0x20AC.
    char32_t cp = lead & (0x7F >> need);
    for (size_t k = 1; k < need; ++k) {
        const unsigned char c = byteAt(text, pos + k);
        if (!isContinuation(c)) return 1;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 1;
    return need;
}

char32_t decodeAt(const std::string& text, size_t pos) {
    const size_t n = sequenceLength(text, pos);
    if (n == 0) return 0;
    const unsigned char lead = byteAt(text, pos);
    // Length 1 means either ASCII or a malformed byte; the top bit tells which.
    if (n == 1) return lead < 0x80 ? lead : kReplacement;
    char32_t cp = lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byteAt(text, pos + k) & 0x3F);
    return cp;
}

std::u32string decode(const std::string& text) {
    std::u32string out;
    for (size_t pos = 0; pos < text.size(); pos += sequenceLength(text, pos)) out += decodeAt(text, pos);
    return out;
}

std::string encode(char32_t cp) {
    std::string out;
    // Replaced before encoding, so the result is well-formed UTF-8 for every input.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

size_t length(const std::string& text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += sequenceLength(text, pos)) ++count;
    return count;
}

size_t byteOffset(const std::string& text, size_t index) {
    size_t pos = 0;
    // Stopping at the end makes a too large index give text.size().
    for (size_t i = 0; i < index && pos < text.size(); ++i) pos += sequenceLength(text, pos);
    return pos;
}

std::string prefix(const std::string& text, size_t count) { return text.substr(0, byteOffset(text, count)); }

}  // namespace utf8
}  // namespace cocos2d
