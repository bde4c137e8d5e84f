/*
 * Checks a text field through the label that draws it: which string and colour the label gets,
 * what lands in the frame buffer, how a length limit cuts the text, and how font and size settings
 * change the layout. The label shows the placeholder while the string is empty and the string
 * otherwise, each in its own colour, so the tests keep the two colours apart. Reading pixels needs
 * a running scene and a frame() after each change.
 */
#include "ui/TextField.h"

#include "2d/Scene.h"
#include "TestSupport.h"
#include "UiSupport.h"

using namespace cocos2d;

namespace {

class TextFieldTest : public testsupport::HeadlessTest {};

TEST_F(TextFieldTest, ShowsThePlaceholderInItsColourWhileEmpty) {
    ui::TextField* field = ui::TextField::create("sheet.plist", "", 18);
    field->setPlaceHolderColor(Color4B(0, 255, 0, 255));
    field->setTextColor(Color4B(255, 0, 0, 255));
    Label* label = field->getVirtualRenderer();
    EXPECT_EQ(label->getString(), "sheet.plist");
    EXPECT_EQ(label->getTextColor(), Color4B(0, 255, 0, 255));
    EXPECT_EQ(field->getContentSize(), label->getContentSize());

    field->setString("frames.plist");
    EXPECT_EQ(label->getString(), "frames.plist");
    EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
    // Emptying the string must bring the placeholder back; the getters then show that real text
    // overwrote neither its wording nor its colour.
    field->setString("");
    EXPECT_EQ(label->getString(), "sheet.plist");
    EXPECT_EQ(field->getPlaceHolder(), "sheet.plist");
    EXPECT_EQ(field->getPlaceHolderColor(), Color4B(0, 255, 0, 255));
}

TEST_F(TextFieldTest, DrawsPlaceholderAndText) {
    auto* scene = Scene::create();
    ui::TextField* field = ui::TextField::create("placeholder", "", 20);
    field->setPlaceHolderColor(Color4B(0, 0, 255, 255));
    field->setPosition(Vec2(240, 160));
    scene->addChild(field);
    Director::getInstance()->runWithScene(scene);
    frame();
    RenderTarget& fb = view->getFrameBuffer();
    int blue = 0;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) blue += uitest::pixel(fb, x, y).b > 0;
    // Faint glyph edges count too, since one step of blue is enough. The lower bound keeps an
    // empty frame from passing the next check as 0 equal to 0.
    EXPECT_GT(blue, 50);
    EXPECT_EQ(blue, uitest::litPixels(fb));

    field->setString("typed");
    field->setTextColor(Color4B(255, 0, 0, 255));
    frame();
    int red = 0;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) red += uitest::pixel(fb, x, y).r > 0;
    EXPECT_GT(red, 30);
    EXPECT_EQ(red, uitest::litPixels(fb));
}

TEST_F(TextFieldTest, MaxLengthCutsByCharactersWhenEnabled) {
    // 13 bytes but 11 characters, as é and ö take two bytes each. A limit of 5 keeps the 6 bytes
    // of "héllo"; a cut at 5 bytes would leave "héll".
    const std::string text = "h\xC3\xA9llo w\xC3\xB6rld";  // "héllo wörld"
    struct Case {
        const char* name;
        bool enabled;
        int max;
        std::string expected;
    } cases[] = {
        {"disabled", false, 3, text},
        {"enabled, 5", true, 5, "h\xC3\xA9llo"},
        {"enabled, 0 is no limit", true, 0, text},
        {"enabled, longer than the text", true, 50, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TextField* field = ui::TextField::create();
        EXPECT_EQ(field->getMaxLength(), 0);
        field->setMaxLengthEnabled(c.enabled);
        field->setMaxLength(c.max);
        field->setString(text);
        EXPECT_EQ(field->getString(), c.expected);
        EXPECT_EQ(field->isMaxLengthEnabled(), c.enabled);
        EXPECT_EQ(field->getMaxLength(), c.max);
    }
}

TEST_F(TextFieldTest, FontSettingsReachTheLabel) {
    ui::TextField* field = ui::TextField::create("abc", "", 12);
    // Copied before the font change, which resizes the field.
    const Size small = field->getContentSize();
    field->setFontSize(30);
    EXPECT_EQ(field->getFontSize(), 30);
    EXPECT_GT(field->getContentSize().height, small.height);
    field->setFontName("DejaVu Sans");
    EXPECT_EQ(field->getFontName(), "DejaVu Sans");
    EXPECT_TRUE(field->getVirtualRenderer()->hasFont());
    // With a custom size the text is laid out in that box.
    field->setCustomSize(Size(200, 40));
    EXPECT_EQ(field->getContentSize(), Size(200, 40));
    EXPECT_EQ(field->getVirtualRenderer()->getContentSize(), Size(200, 40));
    // Drops the fixed box, so the size follows the text again and falls below 200.
    field->ignoreContentAdaptWithSize(true);
    EXPECT_LT(field->getContentSize().width, 200.f);
    EXPECT_EQ(field->getColor(), Color3B::WHITE);
}

}  // namespace
