/*
 * Checks the edit box that is built from an existing text field and put beside it under the same
 * parent. create() takes place, size, font, colours, placeholder and length limit from the field
 * but not its text, and leaves the field in the tree. It needs a field with a parent; without one
 * it returns null and logs a line. The remaining tests cover the text accessors, the password
 * switch and a size the engine refuses.
 */
#include <cmath>
#include <string>

#include "2d/Label.h"
#include "TestSupport.h"
#include "ui/TextField.h"
#include "widgets/VelkEditBox.h"

using namespace cocos2d;
using Velk::VelkEditBox;

namespace {

// Its single override does nothing; the tests use the object just for its address, to see whether
// it was passed on.
class RecordingDelegate : public ui::EditBoxDelegate {
public:
    void editBoxReturn(ui::EditBox*) override {}
};

class VelkEditBoxTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        form = Node::create();
        // create() hands out an autoreleased node, and a frame would drop its last reference. The
        // field needs no retain, since form holds it as a child.
        form->retain();
        field = ui::TextField::create();
        field->setCustomSize(Size(300, 36));
        field->setAnchorPoint(Vec2(0.5f, 0.5f));
        field->setPosition(Vec2(240, 166));
        field->setFontSize(20);
        field->setColor(Color3B(28, 32, 38));
        field->setPlaceHolder("e.g. sample");
        field->setPlaceHolderColor(Color4B(140, 148, 160, 200));
        field->setMaxLengthEnabled(true);
        field->setMaxLength(12);
        field->setString("typed before");
        form->addChild(Node::create(), 0);
        // Order 5 is not the default 0, so a box that ignores the field's order is caught.
        form->addChild(field, 5);
    }
    void TearDown() override {
        // Released before the base teardown, in the reverse order of SetUp.
        form->release();
        HeadlessTest::TearDown();
    }
    Node* form = nullptr;
    ui::TextField* field = nullptr;
    RecordingDelegate delegate;
};

TEST_F(VelkEditBoxTest, TakesOverTheTextFieldsLookAndPlace) {
    VelkEditBox* box = VelkEditBox::create(field, &delegate);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(box));
    EXPECT_EQ(box->getParent(), form);
    EXPECT_EQ(box->getLocalZOrder(), 5);
    EXPECT_EQ(box->getPosition(), Vec2(240, 166));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(box->getContentSize(), Size(300, 36));
    EXPECT_FLOAT_EQ(box->getTextRenderer()->getSystemFontSize(), 20);
    // The field's three-part colour arrives as the text colour with full alpha, while the
    // placeholder colour keeps its own alpha of 200.
    EXPECT_EQ(box->getTextRenderer()->getTextColor(), Color4B(28, 32, 38, 255));
    EXPECT_STREQ(box->getPlaceHolder(), "e.g. sample");
    EXPECT_EQ(box->getPlaceholderRenderer()->getTextColor(), Color4B(140, 148, 160, 200));
    EXPECT_EQ(box->getMaxLength(), 12);
    EXPECT_EQ(box->getReturnType(), ui::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(box->getInputMode(), ui::EditBox::InputMode::ANY);
    EXPECT_EQ(box->getDelegate(), &delegate);
    EXPECT_STREQ(box->getText(), "");  // the field's text is not carried over

    // The text field itself is left as it was.
    EXPECT_EQ(field->getParent(), form);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->getString(), "typed before");
    // Filler node, field and new box.
    EXPECT_EQ(form->getChildrenCount(), 3u);
    // Empties the autorelease pool, which held the second reference.
    frame();
    EXPECT_EQ(box->getReferenceCount(), 1u);  // only the parent holds it after the frame
}

TEST_F(VelkEditBoxTest, LengthLimitOnlyWhenAboveZero) {
    // Taken from a plain engine box, so the test does not fix the number itself; limits of 0 and
    // -1 must leave it as it is.
    const int engineDefault = ui::EditBox::create(Size(10, 10), nullptr)->getMaxLength();
    const struct {
        int fieldLimit;
        int expected;
    } cases[] = {{0, engineDefault}, {-1, engineDefault}, {12, 12}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldLimit);
        field->setMaxLength(c.fieldLimit);
        ASSERT_EQ(field->getMaxLength(), c.fieldLimit);
        VelkEditBox* box = VelkEditBox::create(field, &delegate);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getMaxLength(), c.expected);
    }
}

TEST_F(VelkEditBoxTest, EmptyPlaceholderAndNullDelegateArePassedOn) {
    field->setPlaceHolder("");
    VelkEditBox* box = VelkEditBox::create(field, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getPlaceHolder(), "");
    EXPECT_EQ(box->getDelegate(), nullptr);
}

TEST_F(VelkEditBoxTest, NoTextFieldOrNoParentGivesNullWithALine) {
    testsupport::LogCapture log;
    EXPECT_EQ(VelkEditBox::create(nullptr, &delegate), nullptr);
    auto* orphan = ui::TextField::create();
    orphan->setName("Lonely");
    EXPECT_EQ(VelkEditBox::create(orphan, &delegate), nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    // The second line has to name the node, so that the message can be traced to a field in a
    // form.
    EXPECT_NE(log.lines[1].find("Lonely"), std::string::npos);
}

TEST_F(VelkEditBoxTest, TextAccessorsCopyAndCountBytes) {
    VelkEditBox* box = VelkEditBox::create(field, &delegate);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getString(), "");
    EXPECT_EQ(box->getStringLength(), 0u);

    // Bytes for the second row: h 1, é 2, ros 3, space 1, 日 3, which makes 10. The third row
    // passes its length, as a plain literal would already end at the NUL.
    const struct {
        std::string given;
        std::string stored;
        size_t bytes;
    } cases[] = {
        {"sample", "sample", 6},
        {"h\xC3\xA9ros \xE6\x97\xA5", "h\xC3\xA9ros \xE6\x97\xA5", 10},  // multi-byte characters count by byte
        {std::string("ab\0cd", 5), "ab", 2},                              // stops at a NUL inside
        {"", "", 0},
    };
    for (const auto& c : cases) {
        box->setString(c.given);
        EXPECT_EQ(box->getString(), c.stored);
        EXPECT_STREQ(box->getText(), c.stored.c_str());
        EXPECT_EQ(box->getStringLength(), c.bytes);
    }

    box->setString("first");
    std::string kept = box->getString();
    EXPECT_EQ(kept, box->getString());
    box->setString("second");
    EXPECT_EQ(kept, "first");
}

TEST_F(VelkEditBoxTest, PasswordSwitchUsesFlagsZeroAndFour) {
    using Flag = ui::EditBox::InputFlag;
    VelkEditBox* box = VelkEditBox::create(field, &delegate);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isPasswordEnabled());  // the engine's box starts with flag 4

    // Starting from another flag shows that switching off goes to flag 4 and does not bring back
    // the flag from before.
    box->setInputFlag(Flag::INITIAL_CAPS_WORD);
    box->setPasswordEnabled(true);
    EXPECT_TRUE(box->isPasswordEnabled());
    EXPECT_EQ(box->getInputFlag(), Flag::PASSWORD);
    box->setPasswordEnabled(false);
    EXPECT_FALSE(box->isPasswordEnabled());
    EXPECT_EQ(box->getInputFlag(), Flag::INITIAL_CAPS_ALL_CHARACTERS);

    for (Flag other : {Flag::SENSITIVE, Flag::INITIAL_CAPS_WORD, Flag::INITIAL_CAPS_SENTENCE,
                       Flag::INITIAL_CAPS_ALL_CHARACTERS, Flag::LOWERCASE_ALL_CHARACTERS}) {
        box->setInputFlag(other);
        EXPECT_FALSE(box->isPasswordEnabled()) << static_cast<int>(other);
    }
    box->setInputFlag(Flag::PASSWORD);
    EXPECT_TRUE(box->isPasswordEnabled());
}

// The engine refuses such a size; the take-over goes on with the box it made, which must
// take the rest of the field's look and stay usable.
TEST_F(VelkEditBoxTest, RefusedSizeLeavesAnEmptySizedBoxThatWorks) {
    // Each size has one bad side, so width and height must both be checked. NaN fails each
    // ordinary comparison, which means a plain test for below zero lets it through.
    for (const Size& size : {Size(-1, 36), Size(300, -36), Size(std::nanf(""), 36), Size(300, std::nanf(""))}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        field->setCustomSize(size);
        // Starts anew for each size, so the message must come from this round.
        testsupport::LogCapture log;
        VelkEditBox* box = VelkEditBox::create(field, &delegate);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(log.contains("EditBox: cannot make a box of"));
        EXPECT_EQ(box->getContentSize(), Size::ZERO);
        EXPECT_FLOAT_EQ(box->getTextRenderer()->getSystemFontSize(), 20);
        EXPECT_STREQ(box->getPlaceHolder(), "e.g. sample");
        EXPECT_EQ(box->getParent(), form);
        box->setString("still here");
        EXPECT_EQ(box->getString(), "still here");
        frame();
    }
}

}  // namespace
