/*
 * Feeds XML and binary property lists to FileUtils, from fixture files and from bytes built in
 * memory, and checks either the resulting map or the single log line that a refusal leaves.
 * BinaryPlist assembles binary input object by object, which makes cycles, dangling references and
 * shared objects possible. Other helpers nest containers to a chosen depth and walk back down to
 * the innermost value. A LogCapture must exist before the parse it watches.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/PlistReader.h"

namespace cocos2d {
// Failure messages show values readably.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.getDescription(); }
}  // namespace cocos2d

using cocos2d::FileUtils;
using cocos2d::Value;
using cocos2d::ValueMap;
using cocos2d::ValueVector;

namespace {

const std::string kDir = std::string(SPRINDLE_FIXTURES) + "/plist/";

using testsupport::LogCapture;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The size travels with the pointer, so the input may contain NUL bytes.
ValueMap fromBytes(const std::string& bytes) {
    return FileUtils::getInstance()->getValueMapFromData(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Expects an empty result and exactly one log line holding every one of `parts`.
void expectOneFailure(const ValueMap& result, const LogCapture& log, const std::vector<std::string>& parts) {
    EXPECT_TRUE(result.empty());
    // ASSERT leaves just this helper, not the calling test. That is enough to keep lines[0] from
    // being read when nothing was logged.
    ASSERT_EQ(log.lines.size(), 1u);
    for (const std::string& part : parts)
        EXPECT_NE(log.lines[0].find(part), std::string::npos) << "'" << part << "' not in: " << log.lines[0];
}

// Writes binary property lists object by object (2-byte references, 4-byte offsets).
class BinaryPlist {
public:
    // The returned index is what arrays and dictionaries use to refer to the object, so contained
    // objects are normally added before their container.
    size_t add(const std::string& object) {
        _objects.push_back(object);
        return _objects.size() - 1;
    }
    static std::string ascii(const std::string& s) { return counted(0x50, s.size()) + s; }
    // The count is in 16-bit units, not bytes, and each unit is written high byte first: two units
    // give a count of 2 and four bytes.
    static std::string utf16(const std::u16string& s) {
        std::string out = counted(0x60, s.size());
        for (char16_t c : s) {
            out += static_cast<char>(c >> 8);
            out += static_cast<char>(c & 0xFF);
        }
        return out;
    }
    static std::string date(double secondsSince2001) {
        uint64_t bits;
        // Copies the bit pattern of the double; a cast would convert the number to an integer and
        // lose the format.
        std::memcpy(&bits, &secondsSince2001, sizeof bits);
        return "\x33" + bigEndian(bits, 8);
    }
    static std::string array(const std::vector<size_t>& refs) { return counted(0xA0, refs.size()) + encode(refs); }
    // The count is that of the pairs, and all key references come before all value references, so
    // both vectors must have the same length.
    static std::string dict(const std::vector<size_t>& keys, const std::vector<size_t>& values) {
        return counted(0xD0, keys.size()) + encode(keys) + encode(values);
    }
    // Joins header, objects, offset table and trailer. `offsetSize` changes just what the trailer
    // claims, while the table keeps its 4-byte entries, so a test can pass 0 to spoil the trailer
    // alone.
    std::string build(size_t root, int offsetSize = 4) const {
        std::string out = "bplist00";
        std::vector<size_t> offsets;
        for (const std::string& o : _objects) {
            // Offsets count from the start of the output, header included, so the first object is
            // at 8.
            offsets.push_back(out.size());
            out += o;
        }
        size_t table = out.size();
        for (size_t off : offsets) out += bigEndian(off, 4);
        // The trailer is 32 bytes: six zeros, the offset size, the reference size, then object
        // count, root index and table position in 8 bytes each.
        out += std::string(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(2);
        out += bigEndian(_objects.size(), 8) + bigEndian(root, 8) + bigEndian(table, 8);
        return out;
    }

private:
    static std::string bigEndian(uint64_t v, int bytes) {
        std::string out;
        // Takes the highest byte first: 258 in two bytes gives 258 >> 8 = 1, then 258 & 0xFF = 2.
        for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    }
    static std::string counted(unsigned char marker, size_t count) {
        // A count below 15 fits in the low half of the marker, so five ASCII characters give 0x55.
        // From 15 on that half is 0xF and the count follows as a two-byte integer: 20 characters
        // give 0x5F 0x11 0x00 0x14.
        if (count < 15) return std::string(1, static_cast<char>(marker | count));
        return std::string(1, static_cast<char>(marker | 0xF)) + "\x11" + bigEndian(count, 2);
    }
    // The two bytes used per reference must match the reference size that build() puts in the
    // trailer.
    static std::string encode(const std::vector<size_t>& refs) {
        std::string out;
        for (size_t r : refs) out += bigEndian(r, 2);
        return out;
    }
    std::vector<std::string> _objects;
};

// {"a": [[...["deep"]...]]} with `levels` containers counting the root.
std::string nestedXml(int levels) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key>";
    // The dictionary is level 1, so the loop adds one array fewer than `levels`: 3 gives a
    // dictionary, two arrays and the string.
    for (int i = 1; i < levels; ++i) s += "<array>";
    s += "<string>deep</string>";
    for (int i = 1; i < levels; ++i) s += "</array>";
    return s + "</dict></plist>";
}

// Builds the same shape as nestedXml from the inside out. With 3 levels the key is 0, the string
// 1, array 2 holds 1, array 3 holds 2, and the root dictionary is 4.
std::string nestedBinary(int levels) {
    BinaryPlist b;
    size_t key = b.add(BinaryPlist::ascii("a"));
    size_t inner = b.add(BinaryPlist::ascii("deep"));
    for (int i = 1; i < levels; ++i) inner = b.add(BinaryPlist::array({inner}));
    return b.build(b.add(BinaryPlist::dict({key}, {inner})));
}

// Follows "a" and then the first element down to the innermost value.
Value innermost(const ValueMap& map, int* levels) {
    *levels = 1;
    // A map without "a", such as one from a refused parse, gives a null value and one level, so
    // the caller sees a mismatch and not an exception from at().
    Value v = map.count("a") ? map.at("a") : Value();
    while (v.getType() == Value::Type::VECTOR && !v.asValueVector().empty()) {
        ++*levels;
        // The element is copied out first because `v` owns the vector it sits in; assigning it
        // straight to `v` could destroy the source during the copy.
        Value next = v.asValueVector()[0];
        v = next;
    }
    return v;
}

ValueMap expectedSheet() {
    auto frame = [](const char* rect, const char* offset, bool rotated, const char* colorRect,
                    const char* size) {
        return Value(ValueMap{{"frame", Value(rect)},
                              {"offset", Value(offset)},
                              {"rotated", Value(rotated)},
                              {"sourceColorRect", Value(colorRect)},
                              {"sourceSize", Value(size)}});
    };
    // Numbers outside the int range are expected as doubles: 2147483648.0 is INT_MAX + 1. Values
    // of INT_MAX and INT_MIN themselves stay integers.
    return ValueMap{
        {"frames", Value(ValueMap{
                       {"hero.png", frame("{{2,2},{30,40}}", "{-1,0.5}", true, "{{1,0},{30,40}}", "{32,41}")},
                       {"tree.png", frame("{{34,2},{16,16}}", "{0,0}", false, "{{0,0},{16,16}}", "{16,16}")},
                   })},
        {"metadata", Value(ValueMap{{"format", Value(2)},
                                    {"realTextureFileName", Value("sheet.png")},
                                    {"size", Value("{64,64}")},
                                    {"textureFileName", Value("sheet.png")}})},
        {"numbers", Value(ValueVector{Value(0), Value(-5), Value(INT_MAX), Value(INT_MIN), Value(2147483648.0),
                                      Value(1099511627776.0), Value(0.5), Value(-0.25), Value(1e300)})},
        {"nested", Value(ValueVector{Value(ValueVector{}), Value(ValueMap{}),
                                     Value(ValueVector{Value(ValueVector{Value(ValueVector{Value("deep")})})}),
                                     Value(ValueMap{{"k", Value(ValueVector{Value(true), Value(false)})}})})},
        {"text", Value("h\xC3\xA9llo \xE2\x86\x92 w\xC3\xB6rld")},
        {"blob", Value("AAEC/v8=")},
        {"when", Value("2021-03-04T05:06:07Z")},
    };
}

TEST(Plist, XmlAndBinaryReadTheSame) {
    LogCapture log;
    ValueMap xml = FileUtils::getInstance()->getValueMapFromFile(kDir + "sheet_xml.plist");
    ValueMap binary = FileUtils::getInstance()->getValueMapFromFile(kDir + "sheet_binary.plist");
    // Both formats are held against a map written by hand, since comparing them with each other
    // would miss an error they share.
    const Value expected(expectedSheet());
    EXPECT_EQ(Value(xml), expected) << Value(xml).getDescription();
    EXPECT_EQ(Value(binary), expected) << Value(binary).getDescription();
    EXPECT_TRUE(log.lines.empty());

    // The same bytes passed from memory must give what the file gave.
    std::vector<unsigned char> bytes = readFile(kDir + "sheet_binary.plist");
    EXPECT_EQ(Value(FileUtils::getInstance()->getValueMapFromData(bytes.data(), bytes.size())), expected);
}

TEST(Plist, BadFilesGiveAnEmptyMapAndOneLogLine) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.plist", "no such file"},
        {"empty.plist", "empty"},
        {"not_a_plist.plist", "not a property list"},
        {"truncated_xml.plist", "malformed"},
        {"truncated_binary.plist", "malformed binary property list"},
        {"root_array.plist", "root of the property list is not a dictionary"},
        {"root_array_binary.plist", "root of the property list is not a dictionary"},
        {"root_string_binary.plist", "root of the property list is not a dictionary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new capture for each file, so the count of one line covers this file alone.
        LogCapture log;
        ValueMap map = FileUtils::getInstance()->getValueMapFromFile(kDir + c.file);
        // The line has to name the full path as well as the reason.
        expectOneFailure(map, log, {kDir + c.file, c.reason});
    }
}

TEST(Plist, BadDataIsNamedAsMemory) {
    // The four NULs need an explicit length, or the string would end before the first of them.
    const std::string inputs[] = {"", "<plist><dict>", "bplist00", std::string("\0\0\0\0", 4)};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        LogCapture log;
        expectOneFailure(fromBytes(input), log, {"cannot parse data in memory"});
    }
    LogCapture log;
    // A null pointer must be refused even though the size claims 10 bytes.
    expectOneFailure(FileUtils::getInstance()->getValueMapFromData(nullptr, 10), log, {"cannot parse data in memory"});
}

TEST(Plist, NestingIsBounded) {
    // Taken from the reader itself, so the test follows if the limit changes.
    const int limit = cocos2d::plist::kMaxDepth;
    struct Format {
        const char* name;
        std::string (*make)(int);
    };
    const Format formats[] = {{"xml", nestedXml}, {"binary", nestedBinary}};
    for (const Format& format : formats) {
        SCOPED_TRACE(format.name);
        {
            LogCapture log;
            int levels = 0;
            // A depth of exactly the limit is still accepted, and the loop below starts one
            // deeper, so both sides of the boundary are checked.
            Value deep = innermost(fromBytes(format.make(limit)), &levels);
            EXPECT_EQ(deep, Value("deep"));
            EXPECT_EQ(levels, limit);
            EXPECT_TRUE(log.lines.empty());
        }
        // Far deeper input used to overflow the stack inside libplist.
        for (int levels : {limit + 1, 100000}) {
            SCOPED_TRACE(levels);
            LogCapture log;
            expectOneFailure(fromBytes(format.make(levels)), log, {"nested deeper than"});
        }
    }
}

TEST(Plist, HostileBinaryObjectGraphs) {
    struct Case {
        const char* name;
        // Held as a std::string because binary input contains NUL bytes, at which a C string would
        // end.
        std::string bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        // Each array holds the next one twice: 2^40 values once expanded.
        BinaryPlist b;
        size_t inner = b.add(BinaryPlist::ascii("x"));
        // The input stays tiny, 43 objects with the string, key and root. The expansion doubles
        // each round, 2, 4, 8 and so on, so a limit on input size or on nesting alone would not
        // describe this case.
        for (int i = 0; i < 40; ++i) inner = b.add(BinaryPlist::array({inner, inner}));
        size_t key = b.add(BinaryPlist::ascii("a"));
        cases.push_back({"shared bomb", b.build(b.add(BinaryPlist::dict({key}, {inner}))), "expands to more than"});
    }
    {
        BinaryPlist b;
        size_t key = b.add(BinaryPlist::ascii("a"));
        // Indices follow the order of adding: key 0, this array 1, root 2. The array can therefore
        // name the root before it exists.
        size_t array = b.add(BinaryPlist::array({2}));  // the root, added next
        size_t root = b.add(BinaryPlist::dict({key}, {array}));
        cases.push_back({"cycle", b.build(root), "contains itself"});
    }
    {
        BinaryPlist b;
        size_t key = b.add(BinaryPlist::ascii("a"));
        // The key and the root are objects 0 and 1, so 77 refers to nothing.
        cases.push_back({"dangling reference", b.build(b.add(BinaryPlist::dict({key}, {77}))), "out of range"});
    }
    {
        BinaryPlist b;
        size_t key = b.add(BinaryPlist::ascii("a"));
        // The objects themselves are well formed, which leaves the offset size of 0 as the one
        // reason to refuse. The key doubles as its own value to save an object.
        cases.push_back({"bad offset size", b.build(b.add(BinaryPlist::dict({key}, {key})), 0), "bad trailer"});
    }
    {
        BinaryPlist b;
        // The length 3 keeps the NUL inside the key; cut there, the key would read as "a".
        size_t key = b.add(BinaryPlist::ascii(std::string("a\0b", 3)));
        cases.push_back({"NUL in ASCII key", b.build(b.add(BinaryPlist::dict({key}, {key}))), "NUL"});
    }
    {
        BinaryPlist b;
        size_t key = b.add(BinaryPlist::utf16(std::u16string(u"a\0b", 3)));
        cases.push_back({"NUL in UTF-16 key", b.build(b.add(BinaryPlist::dict({key}, {key}))), "NUL"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        expectOneFailure(fromBytes(c.bytes), log, {"cannot parse data in memory", c.reason});
    }
}

TEST(Plist, SharedBinaryObjectsAndUtf16AreRead) {
    BinaryPlist b;
    size_t shared = b.add(BinaryPlist::ascii("{0,0}"));
    // Stored as UTF-16 and expected back as UTF-8, where the first character takes two bytes and
    // the second three.
    size_t unicode = b.add(BinaryPlist::utf16(u"\u00e9\u2192"));
    size_t list = b.add(BinaryPlist::array({shared, shared}));
    size_t k1 = b.add(BinaryPlist::ascii("offset"));
    size_t k2 = b.add(BinaryPlist::ascii("origin"));
    size_t k3 = b.add(BinaryPlist::utf16(u"cl\u00e9"));
    size_t k4 = b.add(BinaryPlist::ascii("list"));
    // The shared string is used four times, twice here and twice in the list. Repeated use alone
    // must not be taken for a cycle or an oversized expansion.
    size_t root = b.add(BinaryPlist::dict({k1, k2, k3, k4}, {shared, shared, unicode, list}));
    LogCapture log;
    ValueMap map = fromBytes(b.build(root));
    const ValueMap expected{
        {"offset", Value("{0,0}")},
        {"origin", Value("{0,0}")},
        {"cl\xC3\xA9", Value("\xC3\xA9\xE2\x86\x92")},
        {"list", Value(ValueVector{Value("{0,0}"), Value("{0,0}")})},
    };
    EXPECT_EQ(Value(map), Value(expected)) << Value(map).getDescription();
    EXPECT_TRUE(log.lines.empty());
}

TEST(Plist, DatesBecomeUtcText) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds count from the start of 2001, so negative values are earlier dates. -26481600 is
    // 306.5 days back, which lands at noon on a leap day, and 1169176447 is 2147483647 -
    // 978307200, the last second of signed 32-bit Unix time.
    const Case cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {-1, "2000-12-31T23:59:59Z"},
        {-26481600, "2000-02-29T12:00:00Z"},
        {-978307200, "1970-01-01T00:00:00Z"},
        {757382399, "2024-12-31T23:59:59Z"},
        {1169176447, "2038-01-19T03:14:07Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BinaryPlist b;
        size_t key = b.add(BinaryPlist::ascii("when"));
        size_t when = b.add(BinaryPlist::date(c.seconds));
        ValueMap map = fromBytes(b.build(b.add(BinaryPlist::dict({key}, {when}))));
        // A missing key makes operator[] add a null value, so a failed parse shows up here as a
        // mismatch.
        EXPECT_EQ(map["when"], Value(c.text));
    }
}

TEST(Plist, FuzzRegressionsAreRefused) {
    namespace fs = std::filesystem;
    int count = 0;
    // Each regular file directly in this folder is a case, so a new one needs no change here. The
    // order of the listing is unspecified, but each file gets its own capture.
    for (const fs::directory_entry& entry : fs::directory_iterator(kDir + "bad")) {
        if (!entry.is_regular_file()) continue;
        ++count;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        LogCapture log;
        // The reasons differ from file to file, so just the path is required in the line.
        expectOneFailure(FileUtils::getInstance()->getValueMapFromFile(path), log, {path});
    }
    // Without this count, an empty folder would pass with nothing checked.
    EXPECT_GT(count, 0) << "the bad/ folder is missing";
}

}  // namespace
