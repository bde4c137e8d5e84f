/*
 * Exercises FileUtils against real files: path lookup, existence checks, folder creation,
 * whole-file reads, property lists and modification times. Tests that touch the disk share a
 * fixture that makes an empty temporary folder the working directory, so relative names and the ""
 * search path both point into it. They all use the one FileUtils instance of the process, which is
 * why changes to its search paths have to be undone between tests. Where logging is part of the
 * contract, a LogCapture is opened just before the calls whose lines count, and the test then
 * checks the number of lines and often their text.
 */
#include "TestSupport.h"
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"

using cocos2d::FileUtils;

namespace {

using testsupport::LogCapture;
using testsupport::cannotLine;

// Replaces any earlier contents, which the property list tests use to change a file between two
// reads. A failed ASSERT here returns from this helper only, not from the calling test.
void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
    ASSERT_TRUE(out.good()) << path;
}

std::string readText(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A fresh temporary folder as working directory; the previous one and the search paths come back afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    // The old directory has to be stored before chdir, since TearDown has nothing else to go back
    // to. A fatal failure here keeps the test body from running, so no test writes files into the
    // directory the program was started from.
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        _oldCwd = cwd;
        root = _scratch.path();
        ASSERT_FALSE(root.empty());
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    // Runs before the members are destroyed, so the process has already left the temporary folder
    // when _scratch goes away.
    void TearDown() override { ASSERT_EQ(chdir(_oldCwd.c_str()), 0); }

    // The shared instance, not one per test: whatever a test sets on it would be seen by the next
    // one without _paths.
    FileUtils* fu = FileUtils::getInstance();
    std::string root;

private:
    testsupport::TempDir _scratch;
    testsupport::SearchPathGuard _paths;
    std::string _oldCwd;
};

// Deriving gives the defaults test an instance of its own, whose search paths no other test has
// set.
struct FreshFileUtils : FileUtils {};

TEST(FileUtilsDefaults, WorkingDirectoryThenExecutableFolder) {
    FreshFileUtils fresh;
    char exe[PATH_MAX];
    // readlink does not add a terminating null, so the string below is built from the returned
    // length.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string exePath(exe, static_cast<size_t>(n));
    // The + 1 keeps the slash: "/a/b/tests" has its last slash at 4, so the folder is the first 5
    // characters, "/a/b/".
    std::string folder = exePath.substr(0, exePath.rfind('/') + 1);
    EXPECT_EQ(fresh.getSearchPaths(), (std::vector<std::string>{"", folder}));
    EXPECT_EQ(FileUtils::getInstance(), FileUtils::getInstance());
}

TEST_F(FileUtilsTest, SearchPathOrderPrefersWorkingDirectory) {
    ASSERT_EQ(mkdir("work", 0755), 0);
    ASSERT_EQ(mkdir("exe", 0755), 0);
    writeFile("work/x.txt", "from work");
    writeFile("exe/x.txt", "from exe");
    writeFile("exe/only_exe.txt", "beside exe");
    // From here "" means work, while exe is reachable only through its absolute search path. Both
    // hold an x.txt, so the contents tell which entry won.
    ASSERT_EQ(chdir("work"), 0);
    fu->setSearchPaths({"", root + "/exe"});
    EXPECT_EQ(fu->getSearchPaths()[1], root + "/exe/") << "a trailing slash is added";

    // A hit through "" comes back as the bare relative name, because the search path is put in
    // front of the name and is empty here.
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), "x.txt");
    EXPECT_EQ(readText(fu->getDataFromFile("x.txt")), "from work");
    EXPECT_EQ(fu->fullPathForFilename("only_exe.txt"), root + "/exe/only_exe.txt");
    EXPECT_EQ(readText(fu->getDataFromFile("only_exe.txt")), "beside exe");

    // With the first copy gone the same name must resolve to the second entry. A lookup that kept
    // its earlier answer would fail here.
    ASSERT_EQ(unlink("x.txt"), 0);
    EXPECT_EQ(fu->fullPathForFilename("x.txt"), root + "/exe/x.txt");
    EXPECT_EQ(readText(fu->getDataFromFile("x.txt")), "from exe");
}

TEST_F(FileUtilsTest, FullPathForFilename) {
    writeFile("a.png", "png");
    ASSERT_EQ(mkdir("folder", 0755), 0);
    fu->setSearchPaths({""});
    const std::string absolute = root + "/a.png";
    EXPECT_EQ(fu->fullPathForFilename(absolute), absolute);
    {
        // Opened after the successful lookup, so the three lines counted below belong to the three
        // failing ones, in call order.
        LogCapture log;
        EXPECT_EQ(fu->fullPathForFilename("nope.png"), "");
        EXPECT_EQ(fu->fullPathForFilename(root + "/nope.png"), "");
        EXPECT_EQ(fu->fullPathForFilename("folder"), "") << "folders are not files";
        // Fatal, because the checks below index into the lines.
        ASSERT_EQ(log.lines.size(), 3u);
        EXPECT_EQ(log.lines[0], cannotLine("FileUtils", "find", "nope.png", FileUtils::kNoSuchFile));
        EXPECT_NE(log.lines[1].find(root + "/nope.png"), std::string::npos);
    }
}

TEST_F(FileUtilsTest, FindFullPathIsTheSameLookupWithoutALogLine) {
    writeFile("a.png", "png");
    ASSERT_EQ(mkdir("folder", 0755), 0);
    fu->setSearchPaths({"", root + "/folder"});
    LogCapture log;
    EXPECT_EQ(fu->findFullPath("a.png"), "a.png");
    EXPECT_EQ(fu->findFullPath(root + "/a.png"), root + "/a.png");
    EXPECT_EQ(fu->findFullPath("nope.png"), "");
    // The folder is reachable through "", yet a lookup accepts regular entries such as a.png and
    // gives the same empty result for a folder as for a missing name.
    EXPECT_EQ(fu->findFullPath("folder"), "") << "folders are not files";
    EXPECT_TRUE(log.lines.empty());
}

// The result is relativeFile up to and including its last slash, followed by filename; an absolute
// filename is returned as it is. So "res/" counts wholly as folder, a name without a slash adds
// nothing, and the dot in "a/b.c/sheet" plays no part. None of these files is created, so the
// answer must not depend on the disk.
TEST(FileUtilsRelative, FullPathFromRelativeFile) {
    struct Case {
        const char* filename;
        const char* relativeFile;
        const char* expected;
    };
    const Case cases[] = {
        {"sheet.png", "res/sheet.plist", "res/sheet.png"},
        {"sheet.png", "sheet.plist", "sheet.png"},
        {"sheet.png", "", "sheet.png"},
        {"sheet.png", "res/", "res/sheet.png"},
        {"sub/sheet.png", "/abs/dir/sheet.plist", "/abs/dir/sub/sheet.png"},
        {"/elsewhere/t.png", "res/sheet.plist", "/elsewhere/t.png"},
        {"t.png", "a/b.c/sheet", "a/b.c/t.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filename) + " beside " + c.relativeFile);
        EXPECT_EQ(FileUtils::getInstance()->fullPathFromRelativeFile(c.filename, c.relativeFile), c.expected);
    }
}

TEST_F(FileUtilsTest, FileAndDirectoryExistence) {
    writeFile("file.txt", "x");
    ASSERT_EQ(mkdir("dir", 0755), 0);
    ASSERT_EQ(mkdir("exe", 0755), 0);
    writeFile("exe/beside.txt", "x");
    fu->setSearchPaths({"", root + "/exe"});
    // Covers the negative answers too: unlike fullPathForFilename, these questions must stay
    // silent when the answer is no.
    LogCapture log;
    EXPECT_TRUE(fu->isFileExist("file.txt"));
    EXPECT_TRUE(fu->isFileExist(root + "/file.txt"));
    EXPECT_TRUE(fu->isFileExist("beside.txt")) << "found along the search paths";
    EXPECT_FALSE(fu->isFileExist("dir"));
    EXPECT_FALSE(fu->isFileExist("missing.txt"));
    EXPECT_FALSE(fu->isFileExist(""));
    EXPECT_TRUE(fu->isDirectoryExist("dir"));
    EXPECT_TRUE(fu->isDirectoryExist(root + "/dir/"));
    EXPECT_FALSE(fu->isDirectoryExist("file.txt"));
    EXPECT_FALSE(fu->isDirectoryExist("missing"));
    EXPECT_TRUE(log.lines.empty()) << "asking is not an error";
}

TEST_F(FileUtilsTest, CreateDirectoryIsRecursive) {
    LogCapture log;
    // None of the three levels exists yet, and the trailing slash must not count as a further,
    // empty level.
    EXPECT_TRUE(fu->createDirectory("a/b/c/"));
    EXPECT_TRUE(fu->isDirectoryExist("a/b/c"));
    EXPECT_TRUE(fu->createDirectory("a/b/c")) << "an existing folder is fine";
    EXPECT_TRUE(fu->createDirectory(root + "/abs/x"));
    EXPECT_TRUE(fu->isDirectoryExist(root + "/abs/x"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FileUtilsTest, CreateDirectoryFailsWithFileInTheWay) {
    writeFile("blocker", "x");
    // The file is hit as the last component, with a trailing slash, and as a parent of folders
    // still to be made. The empty path is refused as well.
    const char* paths[] = {"blocker", "blocker/", "blocker/sub/deeper", ""};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(fu->createDirectory(path));
        ASSERT_EQ(log.lines.size(), 1u);
        // Searching for an empty string succeeds in any line, so the check would prove nothing for
        // "".
        if (*path) {
            EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
        }
    }
    struct stat st;
    ASSERT_EQ(stat("blocker", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the file is left alone";
}

TEST_F(FileUtilsTest, GetDataFromFile) {
    // The explicit length 8 is needed because of the null byte: without it the string would end
    // after the first four bytes.
    const std::string binary("\x89PNG\0\r\n\xff", 8);
    writeFile("data.bin", binary);
    writeFile("empty.bin", "");
    fu->setSearchPaths({""});
    {
        LogCapture log;
        EXPECT_EQ(readText(fu->getDataFromFile("data.bin")), binary);
        // An empty file and a failed read both return an empty vector; the log line is what tells
        // them apart.
        EXPECT_TRUE(fu->getDataFromFile("empty.bin").empty());
        EXPECT_TRUE(log.lines.empty());
    }
    // A missing file, an empty name, and a folder, which exists but has no contents to read.
    const char* failing[] = {"missing.bin", "", "."};
    for (const char* name : failing) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_TRUE(fu->getDataFromFile(name).empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(std::string("cannot read '") + name + "'"), std::string::npos) << log.lines[0];
    }
}

TEST_F(FileUtilsTest, WholeFilesPastTheirLimitAreRefusedUnreadWithOneLine) {
    // Sparse files: their sizes cost nothing on disk.
    const struct {
        const char* file;
        uint64_t limit;
        // Lambdas without captures convert to this plain pointer, so both readers fit in one
        // table. Each returns whether anything came back.
        bool (*read)(FileUtils*, const std::string&);
    } cases[] = {
        {"huge.bin", FileUtils::kMaxDataSize,
         [](FileUtils* f, const std::string& n) { return !f->getDataFromFile(n).empty(); }},
        {"huge.plist", FileUtils::kMaxPropertyListSize,
         [](FileUtils* f, const std::string& n) { return !f->getValueMapFromFile(n).empty(); }},
    };
    fu->setSearchPaths({""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, "<?xml");
        // Grows the file to one byte over the limit without writing the bytes between. The file
        // must exist first, hence the write above.
        ASSERT_EQ(truncate(c.file, static_cast<off_t>(c.limit + 1)), 0);
        LogCapture log;
        EXPECT_FALSE(c.read(fu, c.file));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], cannotLine("FileUtils", "read", c.file,
                                           "its " + std::to_string(c.limit + 1) + " bytes are more than the limit of " +
                                               std::to_string(c.limit) + " bytes"));
    }
}

TEST_F(FileUtilsTest, ReadFileTakesTheWholeFileUpToItsLimit) {
    writeFile("ten.bin", "0123456789");
    fu->setSearchPaths({""});
    // Old contents show whether a refused read touches the output: after the limit of 9 they are
    // intact, and after the successful read they are replaced, not appended to.
    std::vector<unsigned char> bytes = {'o', 'l', 'd'};
    std::string reason;
    LogCapture log;
    EXPECT_FALSE(fu->readFile("ten.bin", 9, bytes, reason));
    EXPECT_EQ(reason, "its 10 bytes are more than the limit of 9 bytes");
    EXPECT_EQ(readText(bytes), "old");
    EXPECT_FALSE(fu->readFile("none.bin", 9, bytes, reason));
    EXPECT_EQ(reason, FileUtils::kNoSuchFile);
    // The limit is inclusive: 10 bytes pass at 10 and are refused at 9.
    ASSERT_TRUE(fu->readFile("ten.bin", 10, bytes, reason));
    EXPECT_EQ(readText(bytes), "0123456789");
    EXPECT_TRUE(log.lines.empty()) << "the caller says what failed";
}

// Reading a property list again gives what the file holds now, never an earlier read's
// dictionary, nor one a caller changed.
TEST_F(FileUtilsTest, DictionaryReadAgainFollowsTheFile) {
    const auto plistWith = [](const char* value) {
        return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>") + value +
               "</string></dict></plist>";
    };
    fu->setSearchPaths({""});
    writeFile("a.plist", plistWith("one"));
    writeFile("b.plist", plistWith("two"));
    cocos2d::ValueMap first = fu->getValueMapFromFile("a.plist");
    ASSERT_EQ(first["k"].asString(), "one");
    // Alters the caller's map only; the next read must still give "one".
    first["k"] = cocos2d::Value("changed by the caller");
    EXPECT_EQ(fu->getValueMapFromFile("a.plist")["k"].asString(), "one");
    writeFile("a.plist", plistWith("six"));  // same length, same folder entry
    EXPECT_EQ(fu->getValueMapFromFile("a.plist")["k"].asString(), "six");
    // Reading b.plist in between checks that the two files' dictionaries are not mixed up.
    EXPECT_EQ(fu->getValueMapFromFile("b.plist")["k"].asString(), "two");
    EXPECT_EQ(fu->getValueMapFromFile("a.plist")["k"].asString(), "six");
}

// The shared dictionary is the kept one: a read by value after it gives the same entries
// and leaves a holder's dictionary whole, whether the holder still holds it or not.
TEST_F(FileUtilsTest, SharedDictionaryAndReadsByValueAgree) {
    fu->setSearchPaths({""});
    writeFile("a.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>one</string></dict></plist>");
    std::shared_ptr<const cocos2d::ValueMap> held = fu->getSharedValueMapFromFile("a.plist");
    ASSERT_TRUE(held);
    // Compares the pointers, not the entries: both calls must return the same object.
    EXPECT_EQ(fu->getSharedValueMapFromFile("a.plist"), held) << "an unchanged file is not parsed again";
    EXPECT_EQ(fu->getValueMapFromFile("a.plist")["k"].asString(), "one");
    EXPECT_EQ(held->at("k").asString(), "one") << "the holder's dictionary was taken from it";
    // Now the test holds no reference, so a read by value may take the kept dictionary itself. The
    // read after it must still find the entry.
    held.reset();
    EXPECT_EQ(fu->getValueMapFromFile("a.plist")["k"].asString(), "one");
    EXPECT_EQ(fu->getValueMapFromFile("a.plist")["k"].asString(), "one") << "a handed-over dictionary is read again";
    EXPECT_FALSE(fu->getSharedValueMapFromFile("missing.plist"));
}

TEST_F(FileUtilsTest, UnreadableFileIsLogged) {
    // Permission bits do not stop root, so the read would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writeFile("secret.bin", "x");
    ASSERT_EQ(chmod("secret.bin", 0), 0);
    fu->setSearchPaths({""});
    LogCapture log;
    EXPECT_TRUE(fu->getDataFromFile("secret.bin").empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("secret.bin"), std::string::npos);
}

TEST_F(FileUtilsTest, ModificationTimeInNanoseconds) {
    writeFile("stamped.txt", "x");
    // The first entry is the access time, the second the modification time.
    const struct timespec times[2] = {{1600000000, 123456789}, {1600000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, "stamped.txt", times, 0), 0);
    // The seconds are scaled in 64 bits, giving 1600000000123456789. A missing file yields 0,
    // without an error value of its own.
    EXPECT_EQ(fu->getModificationTime("stamped.txt"), 1600000000LL * 1000000000LL + 123456789LL);
    EXPECT_EQ(fu->getModificationTime("missing.txt"), 0);
    EXPECT_EQ(fu->getModificationTime(""), 0);
}

}  // namespace
