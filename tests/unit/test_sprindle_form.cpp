/*
 * Drives the converter's form through the headless view and checks what a user would see and what
 * lands on disk. The tests share the inherited layer and view: show() puts the layer into the
 * running scene and runs a frame, after which clicks, text and keys sent to the view reach the
 * widgets. Clicks are given in window pixels, with y counted from the top, while nodes count y
 * from the bottom, hence the "320 - y" throughout. Conversions are judged by log lines, by shown
 * messages read after a further frame, and by files under output/. The broken-form test replaces
 * the form file and the view for itself.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ExportSupport.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "app/Entry.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "widgets/VelkEditBox.h"

using namespace cocos2d;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// The form is found through the layer's first child, so the helpers depend on the layer holding
// the form there; the first test pins that down by requiring exactly one child.
class SprindleFormTest : public ExportTest {
protected:
    // The layer in the running scene, where input reaches it.
    void show() {
        // Input needs a running scene: without runWithScene and one frame the clicks sent to the
        // view would have no layer to land on. Tests that just inspect nodes skip this call.
        Scene* scene = Scene::create();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        frame();
    }
    Node* root() const { return layer->getChildren().at(0); }
    Velk::VelkEditBox* editBox() const {
        // Found by type, not by name, because the box is put in beside the hidden text field. Null
        // when there is none, so tests that go on to use it check first or rely on the form being
        // whole.
        for (Node* child : root()->getChildren())
            if (auto* box = dynamic_cast<Velk::VelkEditBox*>(child)) return box;
        return nullptr;
    }
    // A click on the convert button as a person makes it, in window pixels.
    void clickConvert() {
        // The point is (240, 84) in the scene's coordinates; the window counts y downwards from
        // its top, so in a 320 high view it becomes 320 - 84 = 236. Press and release hit the same
        // spot, which makes it a click.
        view->handleMousePress(240, 320 - 84);
        view->handleMouseRelease(240, 320 - 84);
    }
};

TEST_F(SprindleFormTest, FormIsCentredWithTheEditBoxInPlaceOfTheTextField) {
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(root()->getPosition(), Vec2(240, 160));
    auto* field = dynamic_cast<ui::TextField*>(root()->getChildByName("TextField_InPut"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isVisible());
    Velk::VelkEditBox* box = editBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), field->getLocalZOrder());
    EXPECT_EQ(box->getPosition(), field->getPosition());
    // The cast matters: the layer has several bases, and the pointer to its delegate part may
    // differ from the pointer to the layer itself.
    EXPECT_EQ(box->getDelegate(), static_cast<ui::EditBoxDelegate*>(layer));
    EXPECT_NE(dynamic_cast<ui::Button*>(root()->getChildByName("Button_True")), nullptr);
    EXPECT_NE(root()->getChildByName("Text_Title"), nullptr);  // the rest of the form as it is
}

TEST_F(SprindleFormTest, NoFormIsLoadedWhenTheBaseInitialisationFails) {
    Director::getInstance()->reset();
    LogCapture log;
    EXPECT_EQ(Sprindle::create(), nullptr);
    // This failure is silent, unlike a broken form, which logs what is missing. A line here would
    // mean the form was looked for although the base had failed.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SprindleFormTest, TheButtonConvertsTheTypedNameAsItStands) {
    // Names that invite tidying up: empty, with outer spaces, with a dot, with a folder. Each must
    // reach the paths unchanged, so " a b " gives "input/ a b .png" with both spaces kept.
    const struct {
        const char* typed;
        const char* texture;
    } cases[] = {{"", "input/.png"}, {" a b ", "input/ a b .png"}, {"x.y", "input/x.y.png"}, {"sub/s", "input/sub/s.png"}};
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        editBox()->setString(c.typed);
        LogCapture log;
        clickConvert();
        EXPECT_TRUE(log.contains(std::string("cocos2d: SpriteFrameCache: Trying to use file ") + c.texture +
                                 " as texture"));
        EXPECT_TRUE(log.contains("cocos2d: SpriteFrameCache: Couldn't load texture"));
        // The message is looked up after another frame has run, and back() picks the one for this
        // case, since those of the earlier cases are still in the list.
        frame();
        EXPECT_EQ(messages().back(), std::string("No sheet at input/") + c.typed + ".plist.");
    }
    // Drops the failure messages gathered by the loop, so that the comparison at the end can
    // demand "Success!" and nothing else.
    clearShownMessages();
    // With the sheet there, the output folder is the typed name between "output/" and "/".
    ASSERT_TRUE(writePng(patternTexture(16, 16, 7), "input/ a b .png"));
    writeSheet("input/ a b .plist", {{"f.png", 0, 0, 4, 4}}, "-");
    editBox()->setString(" a b ");
    LogCapture log;
    clickConvert();
    EXPECT_TRUE(log.contains("ImageSaveDir: output/ a b /"));
    frame();
    EXPECT_TRUE(fs::exists("output/ a b /f.png"));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Success!"}));
}

TEST_F(SprindleFormTest, EditingEventsStartNoConversion) {
    show();
    Velk::VelkEditBox* box = editBox();
    ASSERT_NE(box, nullptr);
    // A click at height 166 puts the focus into the edit box (window y 320 - 166 = 154). The text
    // and the Enter key that follow then run through the whole series of editing events.
    view->handleMousePress(240, 320 - 166);
    view->handleMouseRelease(240, 320 - 166);
    view->handleText("sample");
    view->handleKey(KeyCode::KEY_ENTER, true, false, false);
    frame();
    EXPECT_EQ(box->getString(), "sample");
    // The output folder and the message list are the two traces a conversion leaves; both must be
    // absent although Enter was pressed.
    EXPECT_FALSE(fs::exists("output"));
    EXPECT_TRUE(messages().empty());
}

// A broken form ends the program with the line that says what is missing.
TEST_F(SprindleFormTest, BrokenFormsFailWithOneLineAndEndTheProgram) {
    const struct {
        const char* file;
        const char* missing;
    } cases[] = {
        {nullptr, "cannot load the form res/Node.csb"},
        {"form_no_field.csb", "\"TextField_InPut\""},
        {"form_no_button.csb", "\"Button_True\""},
        {"form_misnamed.csb", "\"TextField_InPut\""},
        {"form_swapped_kinds.csb", "\"TextField_InPut\""},
        {"form_nested.csb", "\"TextField_InPut\""},
    };
    // Replaces the search paths set up for the other tests, so that the form under test is the
    // res/Node.csb which the loop below writes anew.
    FileUtils::getInstance()->setSearchPaths({""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // Starts each case without a form. The first case copies nothing in and so tests the
        // missing file.
        fs::remove_all("res");
        if (c.file) {
            fs::create_directories("res");
            fs::copy_file(std::string(SPRINDLE_FIXTURES) + "/nodes/" + c.file, "res/Node.csb");
        }
        {
            LogCapture log;
            EXPECT_EQ(Sprindle::create(), nullptr);
            ASSERT_FALSE(log.lines.empty());
            EXPECT_NE(log.lines.back().find(c.missing), std::string::npos) << log.lines.back();
        }
        LogCapture log;
        HeadlessView* used = view;
        // Limits the run to one frame, so that the test would still end if the form loaded after
        // all. The reference taken next keeps the view valid until the release below, whatever
        // runSprindle does with it.
        used->closeAfterFrames(1);
        used->retain();
        // The same broken form seen from outside: the program's exit code must be 1 and its last
        // line must name the same missing part as create() did.
        EXPECT_EQ(runSprindle(testsupport::openNoWindow), 1);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().find(c.missing), std::string::npos) << log.lines.back();
        used->release();
        // The view just used is spent, so the next case gets a new one of the same size.
        installView(Size(480, 320));
    }
}

// WCAG's contrast ratio of two opaque colours, from their relative luminance.
double contrastRatio(const Color3B& a, const Color3B& b) {
    auto channel = [](uint8_t c) {
        const double v = c / 255.0;
        // Undoes the sRGB curve. Dark values take the straight part: 10/255 = 0.039 is divided by
        // 12.92, while 11/255 = 0.043 already goes through the power.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](const Color3B& c) {
        // The weights add up to 1, so black gives 0 and white gives 1.
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What body text needs to be read without effort.
constexpr double kMinimumTextContrast = 4.5;

TEST_F(SprindleFormTest, PlaceholderAndFooterAreReadableOnTheirBackground) {
    auto colourOf = [this](const char* name) {
        Node* node = root()->getChildByName(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a colour. Black stands in after the failure has been recorded.
        EXPECT_NE(node, nullptr) << name;
        return node ? node->getColor() : Color3B::BLACK;
    };
    auto* footer = dynamic_cast<Label*>(root()->getChildByName("Text_Output"));
    ASSERT_NE(footer, nullptr);
    const Color4B placeholder = editBox()->getPlaceholderRenderer()->getTextColor();
    const Color4B footerText = footer->getTextColor();
    EXPECT_GE(contrastRatio(Color3B(placeholder.r, placeholder.g, placeholder.b), colourOf("Panel_InputBox")),
              kMinimumTextContrast);
    EXPECT_GE(contrastRatio(Color3B(footerText.r, footerText.g, footerText.b), colourOf("Panel_Background")),
              kMinimumTextContrast);
    // contrastRatio ignores alpha, so its result holds just for opaque text; see-through text
    // would blend with the panel and lose contrast.
    EXPECT_EQ(placeholder.a, 255);
    EXPECT_EQ(footerText.a, 255);
}

TEST_F(SprindleFormTest, AClickAnywhereOnTheWhiteBoxStartsEditing) {
    show();
    const Rect white = root()->getChildByName("Panel_InputBox")->getBoundingBox();
    // The bounding box is in the coordinates of root, so its origin has to be converted before it
    // can be clicked. The size is added unconverted, which is right as long as root is not scaled.
    const Vec2 origin = root()->convertToWorldSpace(white.origin);
    const float left = origin.x, bottom = origin.y, right = left + white.size.width, top = bottom + white.size.height;
    // Points half a pixel or two pixels inside the border must start editing and points one pixel
    // outside must not, so the clickable area has to match the white panel and not the smaller
    // text area.
    const struct {
        const char* name;
        Vec2 at;
        bool edits;
    } cases[] = {
        {"the middle", Vec2((left + right) / 2, (bottom + top) / 2), true},
        {"the bottom-left corner", Vec2(left + 0.5f, bottom + 0.5f), true},
        {"the top-right corner", Vec2(right - 0.5f, top - 0.5f), true},
        {"the left rim", Vec2(left + 2, (bottom + top) / 2), true},
        {"the top rim", Vec2((left + right) / 2, top - 2), true},
        {"just left of it", Vec2(left - 1, (bottom + top) / 2), false},
        {"just above it", Vec2((left + right) / 2, top + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->handleMousePress(c.at.x, 320 - c.at.y);
        view->handleMouseRelease(c.at.x, 320 - c.at.y);
        EXPECT_EQ(editBox()->isEditing(), c.edits);
        // Enter ends the editing, so the next case starts with an idle box and isEditing()
        // reflects its own click.
        view->handleKey(KeyCode::KEY_ENTER, true, false, false);
        frame();
    }
}

TEST_F(SprindleFormTest, TheNameMayBeAsLongAsAFileName) {
    show();
    view->handleMousePress(240, 320 - 166);
    view->handleMouseRelease(240, 320 - 166);
    // 255 is the usual limit for one file name. The text arrives as a single event and must not be
    // cut short.
    const std::string longest(255, 'n');
    view->handleText(longest);
    EXPECT_EQ(editBox()->getString(), longest);
}

}  // namespace
