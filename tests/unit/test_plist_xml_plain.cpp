/*
 * Compares two plist readers on documents built in memory: the fast readPlainXml and the libplist
 * route behind parseDictionaryFully. withRoot wraps a fragment in a header and a root dictionary,
 * and bytes hands the text over as a raw pointer. The first test also runs parseDictionary, whose
 * result has to match libplist's whichever reader took the document. The second feeds malformed,
 * wrongly rooted or deeply nested text to the fast reader alone, which must refuse it and leave
 * the caller's map empty.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestSupport.h"
#include "platform/PlistReader.h"
#include "platform/PlistXmlPlain.h"

namespace cocos2d {
// Failure messages show values readably.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.getDescription(); }
}  // namespace cocos2d

using cocos2d::Value;
using cocos2d::ValueMap;
namespace plist = cocos2d::plist;

namespace {

// The fragment lands directly inside the root dictionary, so a well-formed one is a run of key and
// value pairs.
std::string withRoot(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n" +
           body + "\n</dict>\n</plist>\n";
}

// The pointer borrows the string's storage, so the string must outlive the call it is passed to;
// the length travels separately as size().
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The keys of `map` in its iteration order, nested maps' keys after their own.
std::string keysInOrder(const ValueMap& map) {
    std::string out;
    for (const auto& entry : map) {
        // A map of a holding {b}, then c, gives "a;{b;}c;". Dictionaries inside arrays are not
        // descended into, so their order goes uncompared.
        out += entry.first + ";";
        if (entry.second.getType() == Value::Type::MAP) out += "{" + keysInOrder(entry.second.asValueMap()) + "}";
    }
    return out;
}

struct PlainCase {
    const char* name;
    std::string xml;
    bool plain;  // whether the fast reader takes it, rather than libplist
};

}  // namespace

// What the fast reader takes it reads as libplist does, down to the dictionaries' order;
// what it leaves, libplist reads.
TEST(PlistXmlPlain, AgreesWithLibplistOrLeavesItToIt) {
    std::string frames;
    // f1.png gets the frame {{1,0},{4,4}} and rotated true, f2.png the frame {{2,0},{4,4}} and
    // rotated false.
    for (int i = 0; i < 300; ++i)
        frames += "<key>f" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" + std::to_string(i) +
                  ",0},{4,4}}</string><key>rotated</key>" + (i % 2 ? "<true/>" : "<false/>") + "</dict>\n";
    // A false flag still marks a valid document: libplist must accept every case here, so text
    // that it rejects too belongs in the other test. At the edge of int, 2147483647 is taken and
    // 2147483648, one more, is left.
    const PlainCase cases[] = {
        {"a sheet", withRoot("<key>frames</key><dict>" + frames +
                             "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"),
         true},
        {"entities, spaces and tabs kept", withRoot("<key> a&amp;b </key><string>&lt;x&gt; &quot;q&apos;\t</string>"),
         true},
        {"integers at the edges of int", withRoot("<key>a</key><integer>-2147483648</integer><key>b</key>"
                                                  "<integer>2147483647</integer><key>c</key><integer>0</integer>"),
         true},
        {"empty and self-closed forms",
         withRoot("<key></key><string/><key>d</key><dict/><key>e</key><array/><key>f</key><string></string>"),
         true},
        {"arrays of every plain type",
         withRoot("<key>l</key><array><string>x</string> <integer>-5</integer><true/><dict><key>k</key>"
                  "<false/></dict><array/></array>"),
         true},
        {"line ends written as CR LF", "<?xml version=\"1.0\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n<key>k</key>"
                                       "\r\n<string>v</string>\r\n</dict>\r\n</plist>\r\n",
         true},
        {"a comment before the root", "<!-- made by hand -->\n" + withRoot("<key>k</key><string>v</string>"), false},
        {"an integer beyond int", withRoot("<key>a</key><integer>2147483648</integer>"), false},
        {"an integer with a leading zero", withRoot("<key>a</key><integer>010</integer>"), false},
        {"a real", withRoot("<key>a</key><real>0.5</real>"), false},
        {"a date", withRoot("<key>a</key><date>2021-03-04T05:06:07Z</date>"), false},
        {"data", withRoot("<key>a</key><data>AAEC/v8=</data>"), false},
        {"non-ASCII text", withRoot("<key>cl\xC3\xA9</key><string>v</string>"), false},
        {"a character reference", withRoot("<key>a</key><string>&#65;</string>"), false},
        {"a comment inside the root", withRoot("<!-- c --><key>k</key><string>v</string>"), false},
        {"an unquoted attribute", "<?xml version=\"1.0\" encoding=utf-8?><plist><dict></dict></plist>", false},
        {"a key twice", withRoot("<key>k</key><string>one</string><key>k</key><string>two</string>"), false},
        {"a CR inside text", withRoot("<key>k</key><string>a\r\nb</string>"), false},
        {"CDATA", withRoot("<key>k</key><string><![CDATA[x]]></string>"), false},
    };
    for (const PlainCase& c : cases) {
        // New maps for each case keep one document's entries out of the next comparison.
        ValueMap plain, full;
        std::string reason;
        // ASSERT ends the whole test at the first mismatch, so later cases go unchecked until this
        // one passes.
        ASSERT_EQ(plist::readPlainXml(bytes(c.xml), c.xml.size(), plain), c.plain) << c.name;
        ASSERT_TRUE(plist::parseDictionaryFully(bytes(c.xml), c.xml.size(), full, reason)) << c.name << ": " << reason;
        ValueMap read;
        ASSERT_TRUE(plist::parseDictionary(bytes(c.xml), c.xml.size(), read, reason)) << c.name;
        EXPECT_EQ(Value(read), Value(full)) << c.name;
        if (!c.plain) {
            // A refusal can come after some entries were read: in the repeated-key case, k with
            // "one" precedes the second k. Nothing of that may show in the output map.
            EXPECT_TRUE(plain.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(Value(plain), Value(full)) << c.name;
        EXPECT_EQ(keysInOrder(plain), keysInOrder(full)) << c.name;
    }
}

// Flawed lists are left to libplist, which names the flaw.
TEST(PlistXmlPlain, FlawsAreLeftToLibplist) {
    ValueMap out;
    // The last 10 characters of this document are a newline, the closing plist tag and another
    // newline, so the cut version ends right after the root's closing dict tag.
    const std::string good = withRoot("<key>k</key><string>v</string>");
    const std::string flawed[] = {
        good.substr(0, good.size() - 10),                       // cut short
        withRoot("<key>k</key><string>v</strong>"),               // wrong closing tag
        withRoot("<key>k</key>"),                                 // a key without a value
        withRoot("<string>v</string>"),                           // a value without a key
        good + "<plist/>",                                        // something after the root
        "<plist version=\"1.0\"><array></array></plist>",         // a root that is no dictionary
        withRoot("<key>k</key><string>a & b</string>"),           // a bare ampersand
    };
    for (const std::string& xml : flawed) {
        EXPECT_FALSE(plist::readPlainXml(bytes(xml), xml.size(), out)) << xml;
        EXPECT_TRUE(out.empty());
    }
    // Forty arrays are opened and forty closed, so the text is well formed and the refusal can
    // come from depth alone.
    std::string nested = "<key>k</key>";
    for (int i = 0; i < 40; ++i) nested += "<array>";
    for (int i = 0; i < 40; ++i) nested += "</array>";
    const std::string deep = withRoot(nested);
    EXPECT_FALSE(plist::readPlainXml(bytes(deep), deep.size(), out)) << "deep nesting is libplist's to bound";
}
