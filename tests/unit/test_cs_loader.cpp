/*
 * Feeds node files to CSLoader, from disk or from bytes in memory, and checks the tree or the
 * refusal that comes out. Good files are checked by finding children by name and comparing their
 * properties; a refused file must give nullptr and one log line with its name and the reason.
 * FileWriter builds the files that need content a compiled fixture does not have. A LogCapture
 * sees only what is logged while it lives, so it is made just before the load it watches. Loaded
 * roots are autoreleased, so no test releases them.
 */
#include "loader/CSLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "NodeFile_generated.h"
#include "TestSupport.h"
#include "platform/FileUtils.h"
#include "ui/Button.h"
#include "ui/TextField.h"

using namespace cocos2d;
namespace nf = cocos2d::nodefile;

namespace {

const std::string kNodes = std::string(SPRINDLE_FIXTURES) + "/nodes/";
// Stands for the file when bytes come from memory: messages quote it, and images are looked for in
// its folder, so "missing.png" becomes "mem/missing.png".
const std::string kMemoryFile = "mem/Form.csb";

// A file that cannot be opened reads as empty, without an error.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The names come in child order, so comparing the list checks number, names and order at once.
std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> names;
    for (const Node* child : node->getChildren()) names.push_back(child->getName());
    return names;
}

Node* loadBytes(const std::vector<unsigned char>& bytes) {
    return CSLoader::createNodeWithData(bytes.data(), bytes.size(), kMemoryFile);
}

// Writes node files in memory, for what flatc would refuse to compile from JSON.
class FileWriter {
public:
    using Tree = flatbuffers::Offset<nf::NodeTree>;
    using Fill = std::function<void(nf::NodeTreeBuilder&)>;

    // Strings, vectors and options that `fill` adds must have been made before.
    Tree node(const std::string& name, const std::vector<Tree>& children = {}, const Fill& fill = nullptr) {
        // The string and the vector are written before the table is begun, because FlatBuffers
        // cannot build one object while another is open.
        auto nameOffset = fbb.CreateString(name);
        auto childOffset = children.empty() ? 0 : fbb.CreateVector(children);
        nf::NodeTreeBuilder b(fbb);
        b.add_name(nameOffset);
        // Without children the field is left out altogether instead of holding an empty vector.
        if (!children.empty()) b.add_children(childOffset);
        if (fill) fill(b);
        return b.Finish();
    }
    template <typename Options>
    Tree node(const std::string& name, nf::NodeOptions kind, flatbuffers::Offset<Options> options) {
        // A union takes two fields, the kind and the offset of the table; the verifier uses the
        // kind to decide how to check the table, so both are set together.
        return node(name, {}, [&](nf::NodeTreeBuilder& b) {
            b.add_options_type(kind);
            b.add_options(options.Union());
        });
    }
    // The file of a root named "Root" holding `child`.
    std::vector<unsigned char> rootWith(Tree child) { return finish(node("Root", {child})); }
    // The bytes are copied out because the buffer belongs to the builder and goes with it. A
    // writer makes one file: the builder is not cleared for another.
    std::vector<unsigned char> finish(Tree root) {
        nf::FinishNodeFileBuffer(fbb, nf::CreateNodeFile(fbb, root));
        return std::vector<unsigned char>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    }

    // Open to the tests, which create option tables in the same buffer before they pass them to
    // node().
    flatbuffers::FlatBufferBuilder fbb;
};

class CSLoaderTest : public testsupport::HeadlessTest {};

TEST_F(CSLoaderTest, ValidFileBuildsEveryKindWithItsProperties) {
    testsupport::LogCapture log;
    Node* root = CSLoader::createNode(kNodes + "all_kinds.csb");
    ASSERT_NE(root, nullptr);
    // The text after << is evaluated only when the check fails, and then there is a first line to
    // show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(root->getReferenceCount(), 1u) << "the root is handed over autoreleased";
    // With a count of 1 and the pool as its holder, the root goes when the pool is drained; code
    // that needs it longer has to retain it.
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(root));

    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(root->getPosition(), Vec2(10, 20));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getContentSize(), Size(480, 320));
    EXPECT_EQ(root->getLocalZOrder(), 3);
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Panel", "Title", "Picture", "Field", "Go", "Plain"}));

    auto* panel = dynamic_cast<LayerColor*>(root->getChildByName("Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(200, 100));
    EXPECT_EQ(panel->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(panel->getOpacity(), 128);
    EXPECT_EQ(panel->getLocalZOrder(), -2);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0)) << "an absent anchor keeps the kind's own";

    auto* title = dynamic_cast<Label*>(root->getChildByName("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getSystemFontName(), "DejaVu Sans");
    EXPECT_EQ(title->getSystemFontSize(), 24.f);
    EXPECT_EQ(title->getTextColor(), Color4B(200, 100, 50, 255));
    EXPECT_EQ(title->getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(title->getVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_EQ(title->getDimensions(), Size(300, 40));
    EXPECT_EQ(title->getPosition(), Vec2(240, 280));

    // Found beside the node file although the working directory is elsewhere.
    auto* picture = dynamic_cast<Sprite*>(root->getChildByName("Picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), Size(8, 6));
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(picture->getPosition(), Vec2(50, 60));

    auto* field = dynamic_cast<ui::TextField*>(root->getChildByName("Field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getString(), "abc");
    EXPECT_EQ(field->getPlaceHolder(), "type here");
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(field->getTextColor(), Color4B(5, 6, 7, 8));
    EXPECT_EQ(field->getFontName(), "DejaVu Sans");
    EXPECT_EQ(field->getFontSize(), 18);
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 12);
    EXPECT_EQ(field->getCustomSize(), Size(300, 36));
    // The custom size also becomes the content size, as it does for the button below.
    EXPECT_EQ(field->getContentSize(), Size(300, 36));

    auto* button = dynamic_cast<ui::Button*>(root->getChildByName("Go"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Convert");
    EXPECT_EQ(button->getTitleFontSize(), 22.f);
    EXPECT_EQ(button->getTitleFontName(), "DejaVu Sans");
    EXPECT_EQ(button->getTitleColor(), Color3B(9, 8, 7));
    EXPECT_EQ(button->getCustomSize(), Size(160, 44));
    EXPECT_EQ(button->getContentSize(), Size(160, 44));
    // A widget can hold children of its own, and the nesting goes on below them: Go, Inner, Leaf.
    ASSERT_EQ(childNames(button), std::vector<std::string>{"Inner"});
    Node* inner = button->getChildByName("Inner");
    EXPECT_EQ(inner->getPosition(), Vec2(1, 2));
    EXPECT_EQ(childNames(inner), std::vector<std::string>{"Leaf"});

    Node* plain = root->getChildByName("Plain");
    EXPECT_EQ(plain->getPosition(), Vec2(-5.5f, 1000.f));
    EXPECT_EQ(plain->getLocalZOrder(), 1);
    // Visible, opacity 255 and tag -1 are what a plain Node starts with.
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_EQ(plain->getTag(), -1);
}

// Each bad file is refused with one line that names it and says why.
TEST_F(CSLoaderTest, BadFilesAreRefusedWithOneLineNamingFileAndReason) {
    // The reasons are fragments of the expected line. They tell the stages apart: garbage.csb
    // falls at the identifier, while garbage_with_identifier.csb gets past it and falls in the
    // verifier.
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.csb", "no such file"},
        {"empty.csb", "empty file"},
        {"truncated.csb", "verification failed"},
        {"garbage.csb", "not a node file"},
        {"garbage_with_identifier.csb", "verification failed"},
        {"other_schema.csb", "not a node file (identifier \"STNG\""},
        {"wrong_types.csb", "verification failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A capture for each case makes the count of one belong to this file alone.
        testsupport::LogCapture log;
        EXPECT_EQ(CSLoader::createNode(kNodes + c.file), nullptr);
        // An ASSERT, because the next lines read the first entry and must not do so on an empty
        // list.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(kNodes + c.file), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
}

TEST_F(CSLoaderTest, AFileLargerThanTheLimitIsRefusedUnread) {
    const std::string file = ::testing::TempDir() + "sprindle_huge_form.csb";
    // The temporary stream is closed at the end of this statement, so the byte is on file before
    // the size is changed.
    std::ofstream(file, std::ios::binary) << "x";
    // Growing the file to one byte over the limit avoids having to write that much data.
    std::filesystem::resize_file(file, CSLoader::kMaxFileSize + 1);
    testsupport::LogCapture log;
    EXPECT_EQ(CSLoader::createNode(file), nullptr);
    // Removed before the assertion that may leave the test early, so the big file does not stay
    // behind.
    std::filesystem::remove(file);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], testsupport::cannotLine("CSLoader", "load", file,
                                                    "its " + std::to_string(CSLoader::kMaxFileSize + 1) +
                                                        " bytes are more than the limit of " +
                                                        std::to_string(CSLoader::kMaxFileSize) + " bytes"));
}

TEST_F(CSLoaderTest, RelativeNameIsLookedUpAlongSearchPaths) {
    // Puts the old search paths back even when an assertion ends the test early.
    testsupport::SearchPathGuard restore;
    // The first folder does not exist, so the file is found only if the search goes on to the
    // second.
    FileUtils::getInstance()->setSearchPaths({"/nonexistent-sprindle", kNodes});
    Node* root = CSLoader::createNode("all_kinds.csb");
    // Made after the good load, so that the single line expected below can only come from the
    // missing file.
    testsupport::LogCapture log;
    Node* missing = CSLoader::createNode("no/such/Form.csb");

    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(root->getChildByName("Picture")), nullptr);
    EXPECT_EQ(missing, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message quotes the name as it was asked for, not a path from the search.
    EXPECT_NE(log.lines[0].find("'no/such/Form.csb': no such file"), std::string::npos) << log.lines[0];
}

TEST_F(CSLoaderTest, PrefixesOfAValidFileAreRefused) {
    const std::vector<unsigned char> bytes = readFile(kNodes + "all_kinds.csb");
    // Guards the loop below: an unreadable fixture would give no bytes, and the test would pass
    // without trying a prefix.
    ASSERT_GT(bytes.size(), 100u);
    // The last bytes may be alignment padding after the last string, which nothing refers to.
    const size_t padding = 3;
    testsupport::LogCapture log;
    // Runs from the empty file to one byte short of the whole, so the complete file is not among
    // the prefixes.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so that reading past it is caught by the sanitizers.
        std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
        // For n = 0 the vector is empty and data() may be null, so this also tries a null pointer
        // with length zero.
        Node* root = CSLoader::createNodeWithData(prefix.data(), prefix.size(), kMemoryFile);
        // For a file of 100 bytes, lengths up to 96 must be refused; 97, 98 and 99 may lack only
        // padding and are allowed to load.
        if (n + padding < bytes.size()) {
            ASSERT_EQ(root, nullptr) << n;
        } else if (root) {
            // The picture is not found beside the made-up file name, but an empty node takes its
            // place, so there are still six children.
            EXPECT_EQ(childNames(root).size(), 6u) << n;
        }
    }
    // Each length from 0 to size - 4 is refused with at least one line, which makes size - 3. The
    // last three lengths may add more.
    EXPECT_GE(log.lines.size(), bytes.size() - padding);
}

TEST_F(CSLoaderTest, MisalignedBytesInMemoryLoadTheSame) {
    const std::vector<unsigned char> bytes = readFile(kNodes + "all_kinds.csb");
    // The vector's memory is aligned, so starting one byte in puts the file at an odd address,
    // where its wider fields are misaligned.
    std::vector<unsigned char> shifted(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), shifted.begin() + 1);
    // The length is that of the file, one less than the shifted buffer. The real file name lets
    // the image be found beside it.
    Node* root = CSLoader::createNodeWithData(shifted.data() + 1, bytes.size(), kNodes + "all_kinds.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Panel", "Title", "Picture", "Field", "Go", "Plain"}));
}

// Files the verifier accepts but the loader must not build from.
TEST_F(CSLoaderTest, VerifiedFilesWithBadContentAreRefused) {
    // NaN compares false with every number, so a range check written the wrong way round would let
    // it through. Infinity is tried as well.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        // Called only when its case runs, with a writer of its own; the reason is a fragment of
        // the expected line, usually with the path to the node.
        std::function<std::vector<unsigned char>(FileWriter&)> write;
        const char* reason;
    } cases[] = {
        {"unknown kind",
         [](FileWriter& w) {
             return w.rootWith(w.node("Odd", {}, [](nf::NodeTreeBuilder& b) {
                 // The verifier accepts union kinds it does not know, so that files of a newer
                 // schema pass; refusing them is left to the loader.
                 b.add_options_type(static_cast<nf::NodeOptions>(42));
             }));
         },
         "node Root/Odd: unknown node kind 42"},
        {"position not a number",
         [&](FileWriter& w) {
             // A struct is stored inline in its table, so it is handed over by address and has to
             // live only until the node is built.
             nf::Vec2f p(nan, 0);
             return w.rootWith(w.node("P", {}, [&](nf::NodeTreeBuilder& b) { b.add_position(&p); }));
         },
         "node Root/P: position"},
        {"anchor infinite",
         [&](FileWriter& w) {
             nf::Vec2f a(0, inf);
             return w.rootWith(w.node("A", {}, [&](nf::NodeTreeBuilder& b) { b.add_anchor_point(&a); }));
         },
         "node Root/A: anchor point"},
        {"negative size",
         [](FileWriter& w) {
             // The width is fine and only the height is negative, so each side has to be checked.
             // The node is the root itself, and the path is just "Root".
             nf::Size2f s(10, -1);
             return w.finish(w.node("Root", {}, [&](nf::NodeTreeBuilder& b) { b.add_size(&s); }));
         },
         "node Root: size"},
        {"zero font size",
         [](FileWriter& w) {
             // The size 0 is the only value out of range; the null pointer leaves the font name
             // out.
             auto o = nf::CreateTextOptionsDirect(w.fbb, "t", nullptr, 0.f);
             return w.rootWith(w.node("T", nf::NodeOptions::Text, o));
         },
         "node Root/T: font size"},
        {"huge title font size",
         [](FileWriter& w) {
             // 1e9 is finite and positive, so only an upper limit on the font size can refuse it.
             auto o = nf::CreateButtonOptionsDirect(w.fbb, nullptr, nullptr, nullptr, "Go", 1e9f);
             return w.rootWith(w.node("B", nf::NodeOptions::Button, o));
         },
         "node Root/B: font size"},
        {"unknown alignment",
         [](FileWriter& w) {
             // The cast gets a value past the enum's type; the verifier does not look at enum
             // values, so the loader has to.
             auto o = nf::CreateTextOptionsDirect(w.fbb, "t", nullptr, 12.f, nullptr, static_cast<nf::HAlign>(7));
             return w.rootWith(w.node("T", nf::NodeOptions::Text, o));
         },
         "unknown horizontal alignment 7"},
        {"negative max length",
         [](FileWriter& w) {
             // The last argument is the max length; the 20 before it is a valid font size, so
             // nothing else can be the reason.
             auto o = nf::CreateTextFieldOptionsDirect(w.fbb, nullptr, nullptr, nullptr, nullptr, nullptr, 20, -1);
             return w.rootWith(w.node("F", nf::NodeOptions::TextField, o));
         },
         "node Root/F: max length -1"},
        {"text too long",
         [](FileWriter& w) {
             // The characters are copied into the buffer during the call, so the temporary string
             // may go afterwards.
             auto o = nf::CreateTextOptionsDirect(w.fbb, std::string(70000, 'x').c_str());
             return w.rootWith(w.node("T", nf::NodeOptions::Text, o));
         },
         "node Root/T: text is longer than"},
        {"nested one level too deep",
         [](FileWriter& w) {
             // Built from the innermost node outwards, since a child must exist before its parent.
             // L33 wrapped in L32 to L1 gives 33 levels, one more than allowed.
             FileWriter::Tree t = w.node("L33");
             for (int level = 32; level >= 1; --level) t = w.node("L" + std::to_string(level), {t});
             return w.finish(t);
         },
         "nested deeper than 32 levels"},
        {"nested far too deep for the verifier",
         [](FileWriter& w) {
             FileWriter::Tree t = w.node("deep");
             // 5001 nested tables exceed the verifier's own depth limit, so the file falls there
             // and the loader's message about 32 levels is not reached.
             for (int level = 0; level < 5000; ++level) t = w.node("", {t});
             return w.finish(t);
         },
         "verification failed"},
        {"too many nodes",
         [](FileWriter& w) {
             std::vector<FileWriter::Tree> children;
             // With the root these make 10001 nodes. The last child, index 9999, is the one too
             // many, and having no name it appears as "#9999".
             for (int i = 0; i < 10000; ++i) children.push_back(w.node(""));
             return w.finish(w.node("Root", children));
         },
         "node Root/#9999: more than 10000 nodes"},
        {"unprintable name",
         [](FileWriter& w) {
             // The line break in the name must come out as "?", or the message would no longer be
             // one line. The unknown kind is there to get a message that names the node.
             return w.rootWith(w.node("a\nb", {}, [](nf::NodeTreeBuilder& b) {
                 b.add_options_type(static_cast<nf::NodeOptions>(9));
             }));
         },
         "node Root/a?b: unknown node kind 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileWriter writer;
        // The file is built before the capture starts, so only the load itself can add lines.
        const std::vector<unsigned char> bytes = c.write(writer);
        testsupport::LogCapture log;
        EXPECT_EQ(loadBytes(bytes), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        // The reason alone is not enough: the line must also carry the name given to the bytes.
        EXPECT_NE(log.lines[0].find("cannot load '" + kMemoryFile + "': "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    }
}

TEST_F(CSLoaderTest, LimitsThemselvesAreAccepted) {
    FileWriter writer;
    // The counterpart of the refused 33 levels: L32 wrapped in L31 to L1 makes exactly 32.
    FileWriter::Tree t = writer.node("L32");
    for (int level = 31; level >= 1; --level) t = writer.node("L" + std::to_string(level), {t});
    Node* node = loadBytes(writer.finish(t));
    int levels = 0;
    // Follows the first child down to the leaf. A refused file gives a null node and zero levels,
    // so the check fails without a null pointer being used.
    for (; node; node = node->getChildren().empty() ? nullptr : node->getChildren()[0]) ++levels;
    EXPECT_EQ(levels, 32);
}

TEST_F(CSLoaderTest, MissingImageLeavesAnEmptyNodeAndTheRestOfTheForm) {
    FileWriter w;
    // Made before the node's table is begun, as the builder cannot nest them.
    auto sprite = nf::CreateSpriteOptionsDirect(w.fbb, "missing.png");
    nf::Vec2f where(3, 4);
    auto picture = w.node("Picture", {}, [&](nf::NodeTreeBuilder& b) {
        // Kind and options are added by hand here because the overload that takes options has no
        // room for a position.
        b.add_options_type(nf::NodeOptions::Sprite);
        b.add_options(sprite.Union());
        b.add_position(&where);
    });
    // Comes after the picture, so its presence shows that loading went on past the missing image.
    auto after = w.node("After");
    const std::vector<unsigned char> bytes = w.finish(w.node("Root", {picture, after}));

    testsupport::LogCapture log;
    Node* root = loadBytes(bytes);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"Picture", "After"}));
    Node* standIn = root->getChildByName("Picture");
    // The replacement is no Sprite, but it keeps the name and the position, so code that looks it
    // up still finds a node.
    EXPECT_EQ(dynamic_cast<Sprite*>(standIn), nullptr);
    EXPECT_EQ(standIn->getPosition(), Vec2(3, 4));
    // The path in the message is already joined with the folder of the node file.
    EXPECT_TRUE(log.contains("node Root/Picture of '" + kMemoryFile + "': image 'mem/missing.png' did not load"))
        << log.lines.size();
}

// The tool's own form, as the build compiled it.
TEST_F(CSLoaderTest, FormHoldsTheFieldAndTheButtonAsDirectChildren) {
    testsupport::LogCapture log;
    Node* root = CSLoader::createNode(std::string(SPRINDLE_BUILT_RES) + "/Node.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getContentSize(), Size(480, 320));

    // getChildByName searches direct children only, so a field moved into a panel would come back
    // null here.
    auto* field = dynamic_cast<ui::TextField*>(root->getChildByName("TextField_InPut"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->getPlaceHolder().empty());
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_GT(field->getMaxLength(), 0);
    // The field covers the white box drawn for it, so that a click anywhere on it lands.
    Node* drawnBox = root->getChildByName("Panel_InputBox");
    ASSERT_NE(drawnBox, nullptr);
    EXPECT_EQ(field->getBoundingBox(), drawnBox->getBoundingBox());
    // Equal colours would make typed text look like the hint.
    EXPECT_NE(field->getTextColor(), field->getPlaceHolderColor());

    auto* button = dynamic_cast<ui::Button*>(root->getChildByName("Button_True"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Convert");
    EXPECT_EQ(button->getCustomSize(), Size(160, 44));

    // Both are inside the 480 x 320 screen.
    for (const Node* widget : {static_cast<Node*>(field), static_cast<Node*>(button)}) {
        // The box is in the coordinates of the parent, the root of 480 x 320, so it can be
        // compared with those limits directly.
        Rect box = widget->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.f);
        EXPECT_GE(box.getMinY(), 0.f);
        EXPECT_LE(box.getMaxX(), 480.f);
        EXPECT_LE(box.getMaxY(), 320.f);
    }
}

}  // namespace
