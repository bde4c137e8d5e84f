/*
 * Checks text labels from measuring to drawn pixels, without a real window. The metric tests
 * create a label and read its size, line height and advances straight away, so layout has to be up
 * to date without a frame being drawn. The drawing tests place a label, pass it to the fixture's
 * show(), and only then count lit pixels in the frame buffer. An empty family name selects the
 * default font, which one test expects to be DejaVu Sans, so results depend on the fonts installed
 * on the machine.
 */
#include "2d/Label.h"

#include <cmath>

#include "2d/FontFace.h"
#include "2d/Scene.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "platform/SystemFonts.h"

using namespace cocos2d;

namespace {

class LabelTest : public testsupport::HeadlessTest {
protected:
    // Runs a scene holding only `node` and draws one frame.
    void show(Node* node) {
        // Each call builds a new scene. The alignment test calls this three times and relies on
        // only the newest label being drawn.
        auto* scene = Scene::create();
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        frame();
    }
    RenderTarget& frameBuffer() { return view->getFrameBuffer(); }
};

// Compares labels with one another rather than with fixed widths: twice the text, or twice the
// font size, must be about twice as wide. The slack allows for rounding.
TEST_F(LabelTest, MetricsFollowTheText) {
    Label* one = Label::createWithSystemFont("Hello", "", 20);
    Label* two = Label::createWithSystemFont("HelloHello", "", 20);
    Label* big = Label::createWithSystemFont("Hello", "", 40);
    ASSERT_TRUE(one->hasFont());
    const float line = one->getLineHeight();
    EXPECT_GE(line, 20.f);
    EXPECT_LE(line, 30.f);
    EXPECT_EQ(one->getContentSize().height, line);
    EXPECT_GT(one->getContentSize().width, 30.f);
    EXPECT_NEAR(two->getContentSize().width, 2 * one->getContentSize().width, 2.f);
    EXPECT_NEAR(big->getContentSize().width, 2 * one->getContentSize().width, 4.f);
    EXPECT_NEAR(one->getStringAdvance(5), one->getContentSize().width, 1.f);
    EXPECT_EQ(one->getStringAdvance(0), 0.f);
    EXPECT_LT(one->getStringAdvance(2), one->getStringAdvance(3));
    // An index past the end counts as the end of the string.
    EXPECT_EQ(one->getStringAdvance(99), one->getStringAdvance(5));
}

TEST_F(LabelTest, CountsCharactersNotBytes) {
    Label* label = Label::createWithSystemFont("h\xC3\xA9llo \xE6\x97\xA5", "", 20);  // "héllo 日"
    // Seven characters in ten bytes: the accented letter takes two bytes and the last character
    // three.
    EXPECT_EQ(label->getStringLength(), 7u);
    EXPECT_GT(label->getStringAdvance(2), label->getStringAdvance(1));
    // A malformed byte is one character of its own, not a crash or a read past the end.
    Label* broken = Label::createWithSystemFont("a\xFF" "b\xE2\x82", "", 20);
    // The stray 0xFF counts as one character and the cut-off three-byte sequence as two, one per
    // byte, so with a and b there are five. The literal is split after \xFF because a following b
    // would be read as another hex digit.
    EXPECT_EQ(broken->getStringLength(), 5u);
    EXPECT_GT(broken->getContentSize().width, 0.f);
}

TEST_F(LabelTest, LinesAndWrapping) {
    Label* single = Label::createWithSystemFont("ab", "", 16);
    Label* twoLines = Label::createWithSystemFont("ab\ncd", "", 16);
    EXPECT_EQ(twoLines->getContentSize().height, 2 * single->getLineHeight());
    EXPECT_EQ(twoLines->getStringAdvance(10), single->getStringAdvance(2));  // first line only

    const std::string text = "the quick brown fox jumps over the lazy dog";
    Label* unwrapped = Label::createWithSystemFont(text, "", 16);
    Label* wrapped = Label::createWithSystemFont(text, "", 16, Size(100, 0));
    // With a fixed width the content size reports the box, not the longest line; the height of 0
    // lets it grow with the number of lines.
    EXPECT_EQ(wrapped->getContentSize().width, 100.f);
    const float lines = wrapped->getContentSize().height / wrapped->getLineHeight();
    // Breaking at words can only leave gaps, never save space, so the unwrapped width gives the
    // minimum: 310 pixels of text would need at least 4 lines of 100.
    EXPECT_GE(lines, std::ceil(unwrapped->getContentSize().width / 100.f));
    EXPECT_EQ(Label::createWithSystemFont("", "", 16)->getContentSize(), Size::ZERO);
    EXPECT_EQ(Label::createWithSystemFont("", "", 16, Size(50, 20))->getContentSize(), Size(50, 20));
}

TEST_F(LabelTest, DrawsItsTextInItsColourInsideItsBox) {
    Label* label = Label::createWithSystemFont("Sprindle", "", 24);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(100, 100));
    show(label);
    const Size size = label->getContentSize();
    const int x1 = 100 + static_cast<int>(size.width), y1 = 100 + static_cast<int>(size.height);
    const int inside = uitest::litPixels(frameBuffer(), 100, 100, x1, y1);
    EXPECT_GT(inside, 100);
    // Equal counts for the whole frame and for the box prove that nothing was drawn outside the
    // box.
    EXPECT_EQ(uitest::litPixels(frameBuffer()), inside);
    for (int y = 100; y < y1; ++y) {
        for (int x = 100; x < x1; ++x) {
            const Color4B p = uitest::pixel(frameBuffer(), x, y);
            // Checked on lit and unlit pixels alike, so neither blending nor the background may
            // bring in green or blue.
            ASSERT_EQ(p.g, 0) << x << "," << y;
            ASSERT_EQ(p.b, 0) << x << "," << y;
        }
    }
    // Anti-aliased: partly covered pixels blend between the colour and the background.
    bool partial = false;
    for (int y = 100; y < y1 && !partial; ++y) {
        for (int x = 100; x < x1 && !partial; ++x) {
            const uint8_t r = uitest::pixel(frameBuffer(), x, y).r;
            partial = r > 0 && r < 255;
        }
    }
    EXPECT_TRUE(partial);
}

// Finds the first and last lit column for each alignment within the same 200-pixel box.
TEST_F(LabelTest, HorizontalAlignmentMovesTheTextInItsDimensions) {
    auto litColumns = [&](TextHAlignment alignment, int& first, int& last) {
        Label* label = Label::createWithSystemFont("ab", "", 20, Size(200, 30), alignment);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(0, 0));
        show(label);
        // Both start values lie outside columns 0 to 199, so if nothing is drawn they survive and
        // the edge checks fail.
        first = 200;
        last = -1;
        for (int x = 0; x < 200; ++x) {
            if (uitest::litPixels(frameBuffer(), x, 0, x + 1, 30) > 0) {
                first = std::min(first, x);
                last = x;
            }
        }
    };
    int leftFirst, leftLast, centreFirst, centreLast, rightFirst, rightLast;
    litColumns(TextHAlignment::LEFT, leftFirst, leftLast);
    litColumns(TextHAlignment::CENTER, centreFirst, centreLast);
    litColumns(TextHAlignment::RIGHT, rightFirst, rightLast);
    EXPECT_LT(leftFirst, 5);
    EXPECT_GT(rightLast, 194);
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, 100.0, 4.0);
    // Alignment may shift the text but not stretch it, so its lit width stays the same to within a
    // pixel.
    EXPECT_NEAR(leftLast - leftFirst, rightLast - rightFirst, 1);
}

TEST_F(LabelTest, ClippingRectLimitsWhatIsDrawn) {
    Label* label = Label::createWithSystemFont("WWWWWWWW", "", 24);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(10, 10));
    // The rectangle is in the label's own coordinates: x from 20 to 50, with the label at 10, is
    // 30 to 60 on screen. The checks below look at that strip and at everything to its left and
    // right.
    label->setClippingRect(Rect(20, 0, 30, label->getContentSize().height));
    show(label);
    EXPECT_GT(uitest::litPixels(frameBuffer(), 30, 0, 60, 320), 0);
    EXPECT_EQ(uitest::litPixels(frameBuffer(), 0, 0, 30, 320), 0);
    EXPECT_EQ(uitest::litPixels(frameBuffer(), 60, 0, 480, 320), 0);
}

// A label whose font fails to load is still a usable object: it has zero size and zero advance,
// and can be added to a scene and drawn.
TEST_F(LabelTest, MissingFontIsLoggedAndDrawsNothing) {
    struct Case {
        const char* name;
        bool ttf;
        const char* logged;
    } cases[] = {
        {"no/such/font.ttf", true, "no/such/font.ttf"},
        {"missing.otf", false, "missing.otf"},  // a font file name given as a system font
        {SPRINDLE_FIXTURES "/plist/empty.plist", true, "not a font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a message logged for an earlier font cannot satisfy this
        // one.
        testsupport::LogCapture logs;
        Label* label = c.ttf ? Label::createWithTTF("text", c.name, 20) : Label::createWithSystemFont("text", c.name, 20);
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_FALSE(label->hasFont());
        EXPECT_EQ(label->getContentSize(), Size::ZERO);
        EXPECT_EQ(label->getStringAdvance(4), 0.f);
        // Well inside the frame, so zero lit pixels cannot be explained by the label being off
        // screen.
        label->setPosition(Vec2(200, 150));
        show(label);
        EXPECT_EQ(uitest::litPixels(frameBuffer()), 0);
    }
}

TEST_F(LabelTest, TtfFileAndFamilyNameLoad) {
    const std::string file = SystemFonts::findFamilyFile("");
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.find("DejaVuSans"), std::string::npos);
    Label* byFile = Label::createWithTTF("abc", file, 18);
    Label* byFamily = Label::createWithSystemFont("abc", "DejaVu Sans", 18);
    ASSERT_TRUE(byFile->hasFont());
    // Loading by path and by family name must reach the same font, which shows as identical sizes.
    EXPECT_EQ(byFile->getContentSize(), byFamily->getContentSize());
    // An unknown family falls back to fontconfig's best match rather than to nothing.
    EXPECT_TRUE(Label::createWithSystemFont("abc", "No Such Family 123", 18)->hasFont());
}

TEST_F(LabelTest, CharactersTheFontLacksComeFromAnInstalledFontThatHasThem) {
    const char32_t nichi = 0x65E5, hon = 0x672C;  // 日 本, not in DejaVu Sans
    // Depends on the machine's fonts, so the test is skipped rather than failed when none covers
    // the character.
    if (SystemFonts::findFileForCharacter(nichi).empty()) GTEST_SKIP() << "no installed font has CJK characters";
    std::shared_ptr<FontFace> face = FontFace::fromFamily("", 20);
    ASSERT_TRUE(face);
    // If the default face had the character itself, the rest of the test would not exercise the
    // fallback at all.
    EXPECT_NE(SystemFonts::findFileForCharacter(nichi), face->getPath());
    // Missing glyphs would all be the same box; real ones differ from each other and from it.
    const FontFace::Glyph first = face->glyph(nichi), second = face->glyph(hon);
    const FontFace::Glyph box = face->glyph(0x10FFFD);  // a private-use point no font has
    EXPECT_TRUE(SystemFonts::findFileForCharacter(0x10FFFD).empty());
    ASSERT_GT(first.width, 0);
    EXPECT_GT(first.advance, 0);
    EXPECT_NE(first.coverage, second.coverage);
    EXPECT_NE(first.coverage, box.coverage);
    EXPECT_EQ(first.index, 0u);            // no kerning against this face's glyphs
    EXPECT_NE(face->glyph(U'A').index, 0u);  // its own glyphs are untouched

    Label* label = Label::createWithSystemFont("\xE6\x97\xA5\xE6\x9C\xAC", "", 20);
    // Glyph advances are in 1/64 pixel, so an advance of 1280 is 20 pixels. The label must use the
    // same fallback glyph as the face does.
    EXPECT_NEAR(label->getStringAdvance(1), static_cast<float>(first.advance) / 64.f, 0.01f);
    label->setPosition(Vec2(240, 160));
    show(label);
    EXPECT_GT(uitest::litPixels(frameBuffer()), 20);
}

// Reads the size right after each setter, with no frame in between, so a setter that failed to
// trigger a new layout would be caught.
TEST_F(LabelTest, ChangesRelayout) {
    Label* label = Label::createWithSystemFont("ab", "", 16);
    const Size before = label->getContentSize();
    label->setString("abab");
    EXPECT_GT(label->getContentSize().width, before.width);
    label->setSystemFontSize(32);
    EXPECT_GT(label->getContentSize().height, before.height);
    label->setDimensions(300, 100);
    // Explicit dimensions replace the measured size in both directions.
    EXPECT_EQ(label->getContentSize(), Size(300, 100));
    label->setDimensions(0, 0);
    label->setSystemFontSize(0);  // clamped, not a division by zero or an empty face
    EXPECT_TRUE(label->hasFont());
}

}  // namespace
