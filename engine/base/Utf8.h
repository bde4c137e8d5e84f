#pragma once
// UTF-8 walking for text that comes from users and files: a byte that does not start a
// well-formed sequence counts as one character of its own, so every string has a
// character count and no walk reads past its end.
#include <cstddef>
#include <string>

namespace cocos2d {
namespace utf8 {

// Bytes of the character starting at `pos` (1 for a malformed one, 0 at the end).
size_t sequenceLength(const std::string& text, size_t pos);
// The code point starting at `pos`; U+FFFD for a malformed sequence.
char32_t decodeAt(const std::string& text, size_t pos);
std::u32string decode(const std::string& text);
std::string encode(char32_t codePoint);

size_t length(const std::string& text);
// Byte offset of character `index`, or text.size() past the last one.
size_t byteOffset(const std::string& text, size_t index);
// The first `count` characters.
std::string prefix(const std::string& text, size_t count);

}  // namespace utf8
}  // namespace cocos2d
