/*
 * Checks the UTF-8 helpers that count, decode, cut and encode text. The table ties three of them
 * together: the character count, the number of decoded code points and the offset of the end of
 * the text have to agree. A byte that fits no valid sequence counts as one character and becomes
 * one U+FFFD.
 */
#include "base/Utf8.h"

#include <gtest/gtest.h>

using namespace cocos2d;

namespace {

TEST(Utf8, WalksWellFormedAndMalformedText) {
    struct Case {
        const char* name;
        std::string text;
        size_t characters;
        std::u32string decoded;
    } cases[] = {
        {"ascii", "abc", 3, U"abc"},
        {"two-byte", "\xC3\xA9", 1, U"\u00E9"},
        {"three-byte", "\xE6\x97\xA5", 1, U"\u65E5"},
        {"four-byte", "\xF0\x9F\x98\x80", 1, U"\U0001F600"},
        {"stray continuation", "\x80" "a", 2, U"\uFFFDa"},
        {"truncated at the end", "a\xE6\x97", 3, U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", 2, U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", 3, U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 4, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead without continuation", "\xC3" "a", 2, U"\uFFFDa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8::length(c.text), c.characters);
        EXPECT_EQ(utf8::decode(c.text), c.decoded);
        EXPECT_EQ(utf8::byteOffset(c.text, c.characters), c.text.size());
    }
}

TEST(Utf8, OffsetsAndPrefixesStayOnCharacterBoundaries) {
    const std::string text = "a\xC3\xA9\xE6\x97\xA5z";  // a é 日 z
    // Characters start at bytes 0, 1, 3 and 6 of 7, as é takes two bytes and 日 three; a count past
    // the end gives the size.
    EXPECT_EQ(utf8::byteOffset(text, 0), 0u);
    EXPECT_EQ(utf8::byteOffset(text, 2), 3u);
    EXPECT_EQ(utf8::byteOffset(text, 3), 6u);
    EXPECT_EQ(utf8::byteOffset(text, 99), text.size());
    EXPECT_EQ(utf8::prefix(text, 2), "a\xC3\xA9");
    EXPECT_EQ(utf8::sequenceLength(text, 3), 3u);
    EXPECT_EQ(utf8::sequenceLength(text, text.size()), 0u);
    for (char32_t cp : {U'a', U'\u00E9', U'\u65E5', U'\U0001F600'}) EXPECT_EQ(utf8::decode(utf8::encode(cp)), std::u32string(1, cp));
    // 0xD800 is a surrogate and has no UTF-8 form, so U+FFFD is written instead.
    EXPECT_EQ(utf8::encode(0xD800), "\xEF\xBF\xBD");
}

}  // namespace
