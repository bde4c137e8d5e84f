/*
 * Checks how the path helpers split and complete path strings, with a table for folder and
 * extension and single calls for roots, slashes and backslashes.
 */
#include "base/PathNames.h"

#include <gtest/gtest.h>

using namespace cocos2d;

namespace {

// One row holds a path and the three results expected for it. Just the last dot counts:
// sheets/a.pvr.ccz gives .ccz and leaves sheets/a.pvr.
struct PathCase {
    const char* path;
    const char* folder;
    const char* extension;
    const char* withoutExtension;
};

TEST(PathNames, FolderAndExtensionOfEachKindOfPath) {
    // The folder of /a is empty, as it is for a bare name, so an empty folder does not mean that
    // the path is relative.
    const PathCase cases[] = {
        {"a.png", "", ".png", "a"},
        {"sheets/a.pvr.ccz", "sheets", ".ccz", "sheets/a.pvr"},
        {"/abs/a.JPG", "/abs", ".JPG", "/abs/a"},
        {"/a", "", "", "/a"},
        {"dir.d/name", "dir.d", "", "dir.d/name"},  // a dot in a folder is no extension
        {"out/.hidden", "out", "", "out/.hidden"},  // nor is the dot that starts a name
        {"a.", "", ".", "a"},
        {"a/b/", "a/b", "", "a/b/"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathnames::folder(c.path), c.folder);
        EXPECT_EQ(pathnames::extension(c.path), c.extension);
        EXPECT_EQ(pathnames::withoutExtension(c.path), c.withoutExtension);
    }
}

TEST(PathNames, RootsAndTrailingSlashes) {
    EXPECT_TRUE(pathnames::isAbsolute("/tmp/a"));
    EXPECT_FALSE(pathnames::isAbsolute("tmp/a"));
    EXPECT_FALSE(pathnames::isAbsolute(""));
    // Empty stays empty, since a lone slash would name the root.
    EXPECT_EQ(pathnames::withTrailingSlash(""), "");
    EXPECT_EQ(pathnames::withTrailingSlash("res"), "res/");
    EXPECT_EQ(pathnames::withTrailingSlash("res/"), "res/");
    EXPECT_EQ(pathnames::lastPartStart("res/Node.csb"), 4u);
}

#if !defined(_WIN32)
TEST(PathNames, BackslashIsAnOrdinaryCharacterOutsideWindows) {
    EXPECT_EQ(pathnames::folder("a\\b.png"), "");
    EXPECT_EQ(pathnames::extension("a\\b.png"), ".png");
    EXPECT_FALSE(pathnames::isAbsolute("\\a"));
}
#endif

}  // namespace
