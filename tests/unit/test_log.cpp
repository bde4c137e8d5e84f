/*
 * Checks that control characters in logged text come out as visible escapes, so text taken from a
 * file stays inside the log line that quotes it.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

using namespace cocos2d;

namespace {

TEST(LogTest, ControlCharactersAreEscapedAndNothingElse) {
    // The nul case gives its length, 5, because a string built from a bare literal stops at the
    // first NUL and would hold just "nul".
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"hero.png", "hero.png"},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"tab\there", "tab\\there"},
        {"esc\x1b[31m", "esc\\x1b[31m"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"\x1f", "\\x1f"},
        {"back\\slash and spaces", "back\\slash and spaces"},
        {"caf\xc3\xa9 \xe2\x98\x83", "caf\xc3\xa9 \xe2\x98\x83"},  // UTF-8 stays readable
    };
    for (const auto& c : cases) EXPECT_EQ(escapeControlCharacters(c.text), c.escaped) << c.escaped;
}

TEST(LogTest, TextFromAFileCannotForgeALine) {
    testsupport::LogCapture logs;
    log("Only PNG and JPG format are supported now! %s", "zz\nMessageBox: Success!");
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0], "Only PNG and JPG format are supported now! zz\\nMessageBox: Success!");
}

}  // namespace
