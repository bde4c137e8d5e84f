/*
 * Runs a table of frame names through whyUnsafeFrameName, which returns null for a usable name and
 * otherwise a fixed reason. Dots are refused only as a whole ".." component, so "a..b.png" and
 * "..." pass.
 */
#include "exporter/FrameNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameNamesTest, NamesThatCannotBeFilesInTheFolderSayWhy) {
    const char* empty = "the name is empty";
    const char* control = "the name holds a control character";
    const char* outside = "the name leads outside the output folder";
    const struct {
        // A std::string, so that the name with a null byte keeps all 8 characters.
        std::string name;
        const char* why;  // null: safe
    } cases[] = {
        {"hero.png", nullptr},
        {"sub/dir/a.png", nullptr},
        {"a..b.png", nullptr},
        {".hidden.png", nullptr},
        {"...", nullptr},
        {"caf\xc3\xa9 1.png", nullptr},
        {"", empty},
        {"a\nb.png", control},
        {"tab\t.png", control},
        {"\x1b[2J.png", control},
        {std::string("nul\0.png", 8), control},
        {"\x1f.png", control},
        {"del\x7f.png", control},
        {"zz\nMessageBox: Success!", control},
        {"/etc/x.png", outside},
        {"../up.png", outside},
        {"a/../../b.png", outside},
        {"a/..", outside},
        {"..", outside},
        {"a\\b.png", outside},
        {"C:x.png", outside},
    };
    for (const auto& c : cases) {
        const char* why = sprindle::whyUnsafeFrameName(c.name);
        // The null case needs its own branch; its message is evaluated only on failure, when why
        // is not null.
        if (c.why)
            EXPECT_STREQ(why, c.why) << c.name;
        else
            EXPECT_EQ(why, nullptr) << c.name << ": " << why;
    }
}

}  // namespace
