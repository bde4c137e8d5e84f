/*
 * Drives edit boxes through a headless view with clicks, keys, typed text and pastes, then checks
 * the text, caret, selection, delegate calls and drawn pixels. The fixture runs an empty scene and
 * puts boxes at known coordinates, so clicks and pixel ranges can be written as plain numbers.
 * Tables hold most of the editing rules: a row gives the starting text, the steps and the expected
 * result, and gets a fresh box that is removed afterwards. Carets, selections and length limits
 * count characters, while the strings are UTF-8 bytes. Tests that depend on time replace the
 * director's clock and advance it by hand.
 */
#include "ui/EditBox.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/Label.h"
#include "2d/Scene.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "base/Utf8.h"
#include "ui/Button.h"
#include "ui/TextField.h"

using namespace cocos2d;
using ui::EditBox;

namespace {

// Turns the delegate calls into one list of strings, so a test can compare order and content
// together. The begin entry carries no text; the others hold the text as it was at the moment of
// the call.
struct Recorder : ui::EditBoxDelegate {
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("begin"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log.push_back("changed:" + text); }
    void editBoxEditingDidEnd(EditBox* box) override { log.push_back(std::string("end:") + box->getText()); }
    void editBoxReturn(EditBox* box) override {
        log.push_back(std::string("return:") + box->getText());
        // Runs after the entry is logged, and nothing here touches the box afterwards, so the
        // handler may remove it.
        if (onReturn) onReturn(box);
    }
    std::vector<std::string> log;
    std::function<void(EditBox*)> onReturn;
};

// One input step while editing.
struct Step {
    // The kind decides which fields count: TYPE and PASTE read the text, KEY reads the key and the
    // two modifiers.
    enum Kind { TYPE, KEY, PASTE } kind;
    std::string text;
    KeyCode key = KeyCode::KEY_NONE;
    bool ctrl = false, shift = false;
};
// These helpers fill the struct in member order, and what they leave out keeps its default: no
// key, no modifiers.
Step type(const std::string& text) { return {Step::TYPE, text}; }
Step press(KeyCode key) { return {Step::KEY, "", key}; }
Step shifted(KeyCode key) { return {Step::KEY, "", key, false, true}; }
Step ctrl(KeyCode key) { return {Step::KEY, "", key, true, false}; }
Step paste(const std::string& clipboard) { return {Step::PASTE, clipboard}; }

// Compared for exact equality when pixels are counted, so a pixel blended with a glyph or the
// caret does not count as selection.
const Color4B kSelectionColour(173, 214, 255, 255);

class EditBoxTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // A 200x30 box centred at (240, 160): it spans x 140..340, y 145..175.
    EditBox* makeBox(const Vec2& centre = Vec2(240, 160)) {
        // The scene keeps the box alive and the returned pointer is borrowed: once the box is
        // removed and the pool has drained, it must not be used.
        EditBox* box = EditBox::create(Size(200, 30), nullptr);
        box->setPosition(centre);
        // The delegate is a fixture member because a box may still report to it while the scene is
        // being torn down.
        box->setDelegate(&recorder);
        scene->addChild(box);
        return box;
    }
    void run(const Step& step) {
        switch (step.kind) {
            case Step::TYPE: view->handleText(step.text); break;
            case Step::KEY: uitest::key(view, step.key, step.ctrl, step.shift); break;
            case Step::PASTE:
                // A paste is the clipboard plus Ctrl+V, the way a user does it, so it also covers
                // the box's handling of that shortcut.
                view->setClipboardString(step.text);
                uitest::key(view, KeyCode::KEY_V, true);
                break;
        }
    }
    // A box holding `initial`, clicked into and taken through `steps`.
    EditBox* editAfter(const std::string& initial, int maxLength, const std::vector<Step>& steps) {
        EditBox* box = makeBox();
        box->setText(initial.c_str());
        box->setMaxLength(maxLength);
        // The click lands at the centre, x 240, while text starts at x 144. The short texts of the
        // tables end before that, so the caret starts behind the last character and the steps
        // count from there.
        uitest::click(view, inside);
        EXPECT_TRUE(box->isEditing());
        for (const Step& step : steps) run(step);
        return box;
    }
    // Pixels lit in the frame outside the box's rectangle.
    int litOutside(const Rect& r) {
        RenderTarget& fb = view->getFrameBuffer();
        // Counts the whole frame and subtracts the rectangle, so anything drawn past an edge of
        // the box shows up as a remainder. This works because the scenes that use it contain
        // nothing but the box.
        const int total = uitest::litPixels(fb);
        return total - uitest::litPixels(fb, static_cast<int>(r.getMinX()), static_cast<int>(r.getMinY()),
                                         static_cast<int>(r.getMaxX()), static_cast<int>(r.getMaxY()));
    }

    Scene* scene = nullptr;
    Recorder recorder;
    Recorder other;
    const Vec2 inside{240, 160};
    const Vec2 elsewhere{40, 40};
};

TEST_F(EditBoxTest, EditingTable) {
    // Characters of two, three and four bytes, so that a caret or a deletion that counted bytes
    // would give a wrong position or cut a character apart.
    const std::string e = "\xC3\xA9";                                  // é
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";              // 日本
    const std::string go = "\xE8\xAA\x9E";                             // 語
    const std::string smile = "\xF0\x9F\x98\x80";                      // U+1F600
    struct Case {
        const char* name;
        std::string initial;
        // A limit in characters; -1 and 0 both mean none. Input that is too long is cut, not
        // refused: with "ad", a limit of 5 and the caret at 1, pasting "bcXYZ" has room for three
        // characters and gives "abcXd" with the caret at 4.
        int maxLength;
        std::vector<Step> steps;
        std::string text;
        // In characters: é, the two of 日本 and the emoji put it at 4, although they take 2 + 6 + 4
        // = 12 bytes.
        size_t caret;
    } cases[] = {
        {"typing", "", -1, {type("abc")}, "abc", 3},
        {"multi-byte characters", "", -1, {type(e), type(nihon), type(smile)}, e + nihon + smile, 4},
        {"backspace removes a whole character", "a\xC3\xB1", -1, {press(KeyCode::KEY_BACKSPACE)}, "a", 1},
        {"backspace at the caret", "abcd", -1,
         {press(KeyCode::KEY_LEFT_ARROW), press(KeyCode::KEY_LEFT_ARROW), press(KeyCode::KEY_BACKSPACE)}, "acd", 1},
        {"delete at the caret", "abcd", -1, {press(KeyCode::KEY_HOME), press(KeyCode::KEY_DELETE)}, "bcd", 0},
        {"delete a multi-byte character", nihon + go, -1,
         {press(KeyCode::KEY_HOME), press(KeyCode::KEY_RIGHT_ARROW), press(KeyCode::KEY_DELETE)},
         "\xE6\x97\xA5" + go, 1},
        {"delete at the end and backspace at the start do nothing", "ab", -1,
         {press(KeyCode::KEY_DELETE), press(KeyCode::KEY_HOME), press(KeyCode::KEY_BACKSPACE)}, "ab", 0},
        {"home and end", "bc", -1, {press(KeyCode::KEY_HOME), type("a"), press(KeyCode::KEY_END), type("d")},
         "abcd", 4},
        {"arrows stop at the ends", "ab", -1,
         {press(KeyCode::KEY_RIGHT_ARROW), press(KeyCode::KEY_LEFT_ARROW), press(KeyCode::KEY_LEFT_ARROW),
          press(KeyCode::KEY_LEFT_ARROW), type("x")},
         "xab", 1},
        {"arrows step over multi-byte characters", e + e, -1, {press(KeyCode::KEY_LEFT_ARROW), type("-")},
         e + "-" + e, 2},
        {"max length counts characters", "", 3, {type(e + e + e), type(e)}, e + e + e, 3},
        {"what fits the max length is kept", "ab", 4, {type("cdef")}, "abcd", 4},
        {"paste drops newlines", "", -1, {paste("one\ntwo\r\n")}, "onetwo", 6},
        {"paste at the caret within the max length", "ad", 5, {press(KeyCode::KEY_LEFT_ARROW), paste("bcXYZ")},
         "abcXd", 4},
        {"control characters are dropped", "", -1, {type("a\tb\x01"), type("\x7f")}, "ab", 2},
        {"malformed bytes are dropped", "", -1, {type("a\xFF" "b")}, "ab", 2},
        {"V without Ctrl is not a paste", "", -1, {paste("clip"), press(KeyCode::KEY_V)}, "clip", 4},
        {"a max length of 0 is no limit", "", 0, {type("abcdef")}, "abcdef", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox* box = editAfter(c.initial, c.maxLength, c.steps);
        EXPECT_EQ(std::string(box->getText()), c.text);
        EXPECT_EQ(box->getCursorPosition(), c.caret);
        // The next row clicks the same spot, so the old box has to be out of the way.
        box->removeFromParent();
    }
}

// Shift moves the caret and leaves the other end where it was: from Home, two steps right and one
// left select 0..1. A plain left or right arrow with a selection goes to that edge and no further,
// so after selecting 0..2 the right arrow leaves the caret at 2 and typing gives "abxcd".
TEST_F(EditBoxTest, SelectionTable) {
    using K = KeyCode;
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
    const std::string go = "\xE8\xAA\x9E";                 // 語
    struct Case {
        const char* name;
        std::string initial;
        // The selected characters are taken out before the limit is applied. With "abcd" selected
        // in full and a limit of 4, typing "vwxyz" has room for four and gives "vwxy". Input that
        // leaves nothing to insert, such as a tab or an empty paste, does not touch the selection.
        int maxLength;
        std::vector<Step> steps;
        std::string text;
        size_t start, end;  // the selection afterwards; equal: none, the caret there
    } cases[] = {
        {"shift+left selects leftwards", "abcd", -1, {shifted(K::KEY_LEFT_ARROW), shifted(K::KEY_LEFT_ARROW)}, "abcd",
         2, 4},
        {"shift+home selects to the start", "abcd", -1, {press(K::KEY_LEFT_ARROW), shifted(K::KEY_HOME)}, "abcd", 0, 3},
        {"shift+end selects to the end", "abcd", -1,
         {press(K::KEY_HOME), press(K::KEY_RIGHT_ARROW), shifted(K::KEY_END)}, "abcd", 1, 4},
        {"shift+left after shift+right shrinks it", "abcd", -1,
         {press(K::KEY_HOME), shifted(K::KEY_RIGHT_ARROW), shifted(K::KEY_RIGHT_ARROW), shifted(K::KEY_LEFT_ARROW)},
         "abcd", 0, 1},
        {"ctrl+a selects everything", "abc", -1, {press(K::KEY_HOME), ctrl(K::KEY_A)}, "abc", 0, 3},
        {"A without ctrl selects nothing", "ab", -1, {press(K::KEY_A)}, "ab", 2, 2},
        {"typing replaces it", "abcd", -1, {shifted(K::KEY_LEFT_ARROW), shifted(K::KEY_LEFT_ARROW), type("X")}, "abX",
         3, 3},
        {"pasting replaces it", "old name", -1, {ctrl(K::KEY_A), paste("new")}, "new", 3, 3},
        {"backspace removes it", "abcd", -1, {press(K::KEY_LEFT_ARROW), shifted(K::KEY_HOME), press(K::KEY_BACKSPACE)},
         "d", 0, 0},
        {"delete removes it", "abcd", -1,
         {press(K::KEY_HOME), press(K::KEY_RIGHT_ARROW), shifted(K::KEY_END), press(K::KEY_DELETE)}, "a", 1, 1},
        {"it spans whole multi-byte characters", nihon + go, -1,
         {shifted(K::KEY_LEFT_ARROW), shifted(K::KEY_LEFT_ARROW), press(K::KEY_BACKSPACE)}, "\xE6\x97\xA5", 1, 1},
        {"left collapses it to its start", "abcd", -1, {shifted(K::KEY_HOME), press(K::KEY_LEFT_ARROW), type("x")},
         "xabcd", 1, 1},
        {"right collapses it to its end", "abcd", -1,
         {press(K::KEY_HOME), shifted(K::KEY_RIGHT_ARROW), shifted(K::KEY_RIGHT_ARROW), press(K::KEY_RIGHT_ARROW),
          type("x")},
         "abxcd", 3, 3},
        {"a replacement makes room in the max length", "abcd", 4, {ctrl(K::KEY_A), type("vwxyz")}, "vwxy", 4, 4},
        {"nothing printable keeps it", "ab", -1, {ctrl(K::KEY_A), type("\t")}, "ab", 0, 2},
        {"an empty paste keeps it", "ab", -1, {ctrl(K::KEY_A), paste("")}, "ab", 0, 2},
        {"a plain arrow ends it", "ab", -1, {ctrl(K::KEY_A), press(K::KEY_END)}, "ab", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox* box = editAfter(c.initial, c.maxLength, c.steps);
        EXPECT_EQ(std::string(box->getText()), c.text);
        // Start is the lower end whichever way the selection was made, so selecting leftwards from
        // 4 to 2 reads as 2 and 4.
        EXPECT_EQ(box->getSelectionStart(), c.start);
        EXPECT_EQ(box->getSelectionEnd(), c.end);
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, ReplacingASelectionIsOneChangeAndEndingEditingDropsIt) {
    EditBox* box = makeBox();
    box->setText("abc");
    uitest::click(view, inside);
    uitest::key(view, KeyCode::KEY_A, true);
    view->handleText("x");
    // One entry for the replacement: the delegate must not see the empty text between removing
    // "abc" and inserting "x".
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "changed:x"}));
    // Selects the "x" and ends editing with it selected. Had the selection survived, the "y" typed
    // later would replace it and the text would be "y".
    uitest::key(view, KeyCode::KEY_A, true);
    uitest::key(view, KeyCode::KEY_ENTER);
    EXPECT_EQ(box->getSelectionStart(), box->getSelectionEnd());
    uitest::click(view, inside);
    view->handleText("y");  // appended, not in place of a forgotten selection
    EXPECT_STREQ(box->getText(), "xy");
}

TEST_F(EditBoxTest, DoubleClickSelectsTheWholeText) {
    double now = 10.0;
    // The clock reads the local variable by reference, so adding to it moves time for the double
    // click check without waiting.
    Director::getInstance()->setClock([&] { return now; });
    const std::string name = "name.plist";
    struct Case {
        const char* name;
        // The values lie on either side of the limits without naming them: 0.2 s and 2 pixels
        // still make a double click, 0.6 s or 10 pixels do not.
        double gap;      // seconds between the two presses
        float distance;  // pixels between them
        bool third;      // a third quick press follows
        bool selected;
    } cases[] = {
        {"two quick presses at one place", 0.2, 0, false, true},
        {"a slight tremble", 0.2, 2, false, true},
        {"too slow", 0.6, 0, false, false},
        {"too far apart", 0.2, 10, false, false},
        {"a third press places the caret", 0.2, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox* box = makeBox();
        box->setText(name.c_str());
        // Six pixels into the text, which starts at x 144, so the first click puts the caret near
        // the start and selects nothing.
        const Vec2 first(150, 160);
        uitest::click(view, first);
        ASSERT_TRUE(box->isEditing());
        now += c.gap;
        uitest::click(view, first + Vec2(c.distance, 0));
        // The clock has not moved since the second press, so this one is quick as well. It has to
        // undo the selection instead of pairing with the second press into another double click.
        if (c.third) uitest::click(view, first);
        // The name is plain ASCII, so its size in bytes equals its 10 characters.
        EXPECT_EQ(box->getSelectionEnd() - box->getSelectionStart(), c.selected ? name.size() : 0u);
        box->removeFromParent();
        frame();  // the box ends editing and goes
        // Keeps the first click of the next case from following the last click of this one closely
        // in time.
        now += 1.0;
    }
}

TEST_F(EditBoxTest, SelectionIsDrawnBehindTheSelectedCharactersOnly) {
    EditBox* box = makeBox();
    box->setText("abcd");
    uitest::click(view, inside);
    // Draws a frame and returns how many pixels have the selection colour, with the leftmost and
    // rightmost column in the two arguments. They start inverted at 480 and -1, so the first match
    // sets both, and without a match they stay that way.
    auto highlighted = [this](int& minX, int& maxX) {
        frame();
        RenderTarget& fb = view->getFrameBuffer();
        minX = 480, maxX = -1;
        return uitest::countPixels(fb, 0, 0, fb.width(), fb.height(), [&](int x, int, const Color4B& p) {
            if (p != kSelectionColour) return false;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            return true;
        });
    };
    int minX = 0, maxX = 0;
    // The box is being edited here but has no selection, so the caret alone must not bring up the
    // colour.
    EXPECT_EQ(highlighted(minX, maxX), 0);
    uitest::key(view, KeyCode::KEY_HOME);
    uitest::key(view, KeyCode::KEY_RIGHT_ARROW);
    uitest::key(view, KeyCode::KEY_RIGHT_ARROW, false, true);
    uitest::key(view, KeyCode::KEY_RIGHT_ARROW, false, true);  // "bc"
    EXPECT_GT(highlighted(minX, maxX), 0);
    Label* text = box->getTextRenderer();
    // The text starts at x 144, four pixels in from the box's left edge. The selection runs from
    // the width of "a" to the width of "abc"; one pixel of slack on either side allows for the
    // fractions that the casts cut off.
    EXPECT_GE(minX, 144 + static_cast<int>(text->getStringAdvance(1)) - 1);
    EXPECT_LE(maxX, 144 + static_cast<int>(text->getStringAdvance(3)) + 1);
    uitest::key(view, KeyCode::KEY_ENTER);
    EXPECT_EQ(highlighted(minX, maxX), 0);
}

TEST_F(EditBoxTest, CaretBlinkAsksForTheFramesThatShowIt) {
    double now = 10.0;
    auto* director = Director::getInstance();
    director->setClock([&] { return now; });
    makeBox();
    // The box is empty and has no placeholder, background sprite or neighbour, so a lit pixel in
    // its rectangle is the caret. This reads the last frame drawn and draws none itself.
    auto caretShown = [&] { return uitest::litPixels(view->getFrameBuffer(), 140, 145, 340, 175) > 0; };
    auto presents = [&] {
        const unsigned long long before = view->getPresentedFrames();
        director->mainLoop();
        return view->getPresentedFrames() > before;
    };
    uitest::click(view, inside);
    EXPECT_TRUE(presents());
    EXPECT_TRUE(caretShown());
    // Half a second until the caret changes: shown at 10.0, no frame at 10.3, hidden at 10.5 and
    // shown again at 11.0. Asking for those moments lets the director stay idle in between.
    EXPECT_DOUBLE_EQ(director->getIdleWait(), 0.5);
    now += 0.3;
    EXPECT_FALSE(presents());  // nothing changed yet
    now += 0.2;
    EXPECT_TRUE(presents());
    EXPECT_FALSE(caretShown());
    now += 0.5;
    EXPECT_TRUE(presents());
    EXPECT_TRUE(caretShown());

    uitest::key(view, KeyCode::KEY_ENTER);
    EXPECT_TRUE(presents());
    EXPECT_FALSE(caretShown());
    now += 1.0;
    // The result is ignored because either answer is fine here. What counts is that no further
    // blink is scheduled afterwards.
    presents();  // a blink that was asked for before editing ended
    EXPECT_TRUE(std::isinf(director->getIdleWait()));
    now += 1.0;
    EXPECT_FALSE(presents());
}

TEST_F(EditBoxTest, DelegateHearsBeginChangesEndThenReturn) {
    struct Case {
        const char* name;
        // The three ways to end editing must give the same calls in the same order, so the rest of
        // the test is shared.
        std::function<void()> finish;
    } cases[] = {
        {"Enter", [this] { uitest::key(view, KeyCode::KEY_ENTER); }},
        {"keypad Enter", [this] { uitest::key(view, KeyCode::KEY_KP_ENTER); }},
        {"click elsewhere", [this] { uitest::click(view, elsewhere); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder serves all the cases, so the entries of the previous one have to go first.
        recorder.log.clear();
        EditBox* box = makeBox();
        uitest::click(view, inside);
        view->handleText("a");
        view->handleText("b");
        uitest::key(view, KeyCode::KEY_BACKSPACE);
        c.finish();
        EXPECT_FALSE(box->isEditing());
        // The backspace is a change too and reports the shortened text. The end comes before the
        // return, and both carry the final text.
        EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "changed:a", "changed:ab", "changed:a", "end:a",
                                                          "return:a"}));
        view->handleText("c");  // no longer editing
        EXPECT_STREQ(box->getText(), "a");
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, ClickElsewhereStillReachesWhatItLandsOn) {
    EditBox* box = makeBox();
    ui::Button* button = ui::Button::create();
    button->setCustomSize(Size(60, 30));
    // The button covers x 370..430 and y 25..55, clear of the box, so the click counts as
    // elsewhere for the box and as a hit for the button.
    button->setPosition(Vec2(400, 40));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(button);
    uitest::click(view, inside);
    view->handleText("x");
    uitest::click(view, Vec2(400, 40));
    EXPECT_FALSE(box->isEditing());
    // The box ends editing on this click without swallowing it, so one click does both jobs.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder.log.back(), "return:x");
    // Clicks inside while editing keep it going.
    uitest::click(view, inside);
    uitest::click(view, inside);
    EXPECT_TRUE(box->isEditing());
}

TEST_F(EditBoxTest, FocusMovesBetweenBoxes) {
    // The boxes cover y 185..215 and 85..115, so the clicks below hit one of them at a time.
    EditBox* first = makeBox(Vec2(240, 200));
    EditBox* second = makeBox(Vec2(240, 100));
    second->setDelegate(&other);  // a member: it must outlive the scene's exit
    uitest::click(view, Vec2(240, 200));
    view->handleText("1");
    // A single click ends the first box's editing and starts the second's; the text typed next
    // must reach the second alone.
    uitest::click(view, Vec2(240, 100));
    view->handleText("2");
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_STREQ(first->getText(), "1");
    EXPECT_STREQ(second->getText(), "2");
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "changed:1", "end:1", "return:1"}));
    // No end entry yet: the second box is still being edited when the logs are compared.
    EXPECT_EQ(other.log, (std::vector<std::string>{"begin", "changed:2"}));
}

TEST_F(EditBoxTest, WorksWithoutADelegate) {
    EditBox* box = makeBox();
    // Replaces the recorder that makeBox installed. The empty log at the end shows that the box
    // really let go of it.
    box->setDelegate(nullptr);
    EXPECT_EQ(box->getDelegate(), nullptr);
    uitest::click(view, inside);
    view->handleText("ok");
    uitest::key(view, KeyCode::KEY_ENTER);
    EXPECT_STREQ(box->getText(), "ok");
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(EditBoxTest, ReturnHandlerMayRemoveTheBox) {
    // The pointer is not kept, because the handler below removes the box and later use of it would
    // read freed memory.
    makeBox();
    // Drops the last reference while the box is still inside its own return notification, so the
    // box has to survive until that call is finished.
    recorder.onReturn = [](EditBox* b) { b->removeFromParent(); };
    frame();  // the scene holds the only reference now
    uitest::click(view, inside);
    view->handleText("z");
    uitest::key(view, KeyCode::KEY_ENTER);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(recorder.log.back(), "return:z");
    // One more frame shows that drawing and input handling no longer reach for the removed box.
    frame();
}

TEST_F(EditBoxTest, PasswordShowsBulletsButGivesTheRealText) {
    EditBox* box = makeBox();
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    uitest::click(view, inside);
    // Four characters in five bytes. The four bullets expected below are one per character, not
    // one per byte.
    view->handleText("p\xC3\xA4ss");  // "päss"
    EXPECT_STREQ(box->getText(), "p\xC3\xA4ss");
    EXPECT_EQ(box->getTextRenderer()->getString(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    // Changing the flag has to rebuild the label for text that is already there, without further
    // typing.
    box->setInputFlag(EditBox::InputFlag::SENSITIVE);
    EXPECT_EQ(box->getTextRenderer()->getString(), "p\xC3\xA4ss");
}

// What a subclass does: set the protected flag, then apply it.
class PasswordBox : public EditBox {
public:
    static PasswordBox* create(const Size& size) {
        // The inherited create() would build a plain EditBox, so the subclass repeats the steps:
        // construct, initialise, then hand the reference to the pool.
        auto* box = new PasswordBox();
        box->initWithSizeAndBackgroundSprite(size, nullptr);
        box->autorelease();
        return box;
    }
    void makePassword() {
        EXPECT_EQ(_editBoxInputFlag, InputFlag::INITIAL_CAPS_ALL_CHARACTERS);
        _editBoxInputFlag = InputFlag::PASSWORD;
        // The member already holds this value when the setter runs. A setter that returned early
        // on an unchanged flag would leave the real text showing.
        setInputFlag(_editBoxInputFlag);
    }
};

TEST_F(EditBoxTest, SubclassSetsTheFlagThroughTheProtectedMember) {
    // This box is never added to the scene, so the pool alone keeps it alive; it is valid here
    // because no frame runs before the test ends.
    PasswordBox* box = PasswordBox::create(Size(200, 30));
    box->setText("abc");
    box->makePassword();
    EXPECT_EQ(box->getInputFlag(), EditBox::InputFlag::PASSWORD);
    // Checked without running a frame: the label's string changes as soon as the flag is applied.
    EXPECT_EQ(box->getTextRenderer()->getString(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_STREQ(box->getText(), "abc");
}

TEST_F(EditBoxTest, OtherFlagsDoNotChangeWhatIsTyped) {
    for (auto flag : {EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS, EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS,
                      EditBox::InputFlag::INITIAL_CAPS_WORD, EditBox::InputFlag::SENSITIVE}) {
        EditBox* box = makeBox();
        box->setInputFlag(flag);
        uitest::click(view, inside);
        // Mixed case with a space in the middle, so that a change to capitals, lower case or word
        // initials would show in the result.
        view->handleText("aB c");
        EXPECT_STREQ(box->getText(), "aB c");
        EXPECT_EQ(box->getTextRenderer()->getString(), "aB c");
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, TextIsCopiedAndNeverNull) {
    EditBox* box = makeBox();
    ASSERT_NE(box->getText(), nullptr);
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getMaxLength(), -1);
    {
        std::string temporary = "copied";
        box->setText(temporary.c_str());
        // Overwrites the string the box was given, which is then destroyed at the end of the
        // block. A box that had kept the pointer would show "changed" or read freed memory.
        temporary.assign("changed");
    }
    EXPECT_STREQ(box->getText(), "copied");
    // Null is taken as empty text, and the getter still returns a usable string.
    box->setText(nullptr);
    ASSERT_NE(box->getText(), nullptr);
    EXPECT_STREQ(box->getText(), "");
    box->setPlaceHolder(nullptr);
    EXPECT_STREQ(box->getPlaceHolder(), "");
    EXPECT_TRUE(recorder.log.empty());  // set by code, not typed: no delegate call
}

TEST_F(EditBoxTest, HiddenBoxDoesNotStartEditingAndHidingEndsIt) {
    EditBox* box = makeBox();
    box->setVisible(false);
    uitest::click(view, inside);
    EXPECT_FALSE(box->isEditing());
    view->handleText("x");
    // Typed text goes nowhere while no box is being edited, which is also why the end and return
    // entries below carry empty text.
    EXPECT_STREQ(box->getText(), "");

    box->setVisible(true);
    uitest::click(view, inside);
    ASSERT_TRUE(box->isEditing());
    // Editing ends inside this call, before a frame runs, and the delegate still hears the end and
    // the return.
    box->setVisible(false);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "end:", "return:"}));
}

TEST_F(EditBoxTest, ClickInsideWhileEditingPlacesTheCaret) {
    EditBox* box = makeBox();
    box->setText("abcdef");
    uitest::click(view, inside);
    EXPECT_EQ(box->getCursorPosition(), 6u);
    // Left of the first character at x 144, so the caret goes to 0. It is 99 pixels from the first
    // click, too far for the two to count as a double click.
    uitest::click(view, Vec2(141, 160));  // the box's left edge
    EXPECT_EQ(box->getCursorPosition(), 0u);
    view->handleText(">");
    EXPECT_STREQ(box->getText(), ">abcdef");
}

// The long text matters because starting with the caret at its end would scroll it first, and the
// same x would then hit a later character than the one the user clicked.
TEST_F(EditBoxTest, ClickThatStartsEditingPlacesTheCaretWhereItLands) {
    // The text starts 4 px in from the box's left edge, at x 144.
    const std::string longText = "a long path/to/some/sprite/sheets/that/does/not/fit.plist";
    struct Case {
        const char* name;
        std::string text;
        // A function, because the position depends on character widths that are known once the
        // box's label holds the text. The added pixel puts the click just past a boundary, closest
        // to the caret position expected.
        std::function<float(Label*)> x;  // where to click
        size_t caret;
    } cases[] = {
        {"left edge", "abcdef", [](Label*) { return 141.f; }, 0},
        {"between two characters", "abcdef", [](Label* l) { return 144.f + l->getStringAdvance(3) + 1.f; }, 3},
        {"past the end", "abcdef", [](Label*) { return 330.f; }, 6},
        {"long text, the 12th character", longText, [](Label* l) { return 144.f + l->getStringAdvance(12) + 1.f; },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBox* box = makeBox();
        box->setText(c.text.c_str());
        frame();
        const Vec2 at(c.x(box->getTextRenderer()), 160);
        // The box ends at x 340. A click beyond that would miss it and test nothing.
        ASSERT_LT(at.x, 340.f);
        uitest::click(view, at);
        ASSERT_TRUE(box->isEditing());
        EXPECT_EQ(box->getCursorPosition(), c.caret);
        view->handleText("|");
        // The caret counts characters and substr counts bytes, so the position is converted before
        // the expected text is cut there.
        const size_t split = utf8::byteOffset(c.text, c.caret);
        EXPECT_EQ(std::string(box->getText()), c.text.substr(0, split) + "|" + c.text.substr(split));
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, PlaceholderShowsInItsColourWhileEmpty) {
    EditBox* box = makeBox();
    box->setPlaceHolder("sheet.plist");
    box->setPlaceholderFontColor(Color3B(0, 255, 0));
    box->setFontColor(Color3B(255, 0, 0));
    frame();
    RenderTarget& fb = view->getFrameBuffer();
    // The placeholder is pure green and the text pure red, so one channel tells which of them was
    // drawn. The box is not being edited, so no caret adds pixels of its own.
    auto count = [&](int channel) {
        return uitest::countPixels(fb, 140, 145, 340, 175,
                                   [channel](int, int, const Color4B& p) { return (channel == 0 ? p.r : p.g) > 0; });
    };
    // More than 30 pixels means readable glyphs and not a few stray dots; the exact number would
    // depend on the font.
    EXPECT_GT(count(1), 30);
    EXPECT_EQ(count(0), 0);
    box->setText("typed");
    frame();
    EXPECT_EQ(count(1), 0);
    EXPECT_GT(count(0), 30);
}

// A box made in place of a text field and one made on its own look the same until tinted.
TEST_F(EditBoxTest, AnUntintedPlaceholderHasTheTextFieldsColour) {
    EXPECT_EQ(makeBox()->getPlaceholderRenderer()->getTextColor(), ui::TextField::create()->getPlaceHolderColor());
}

TEST_F(EditBoxTest, LongTextIsClippedToTheBoxAndScrollsToTheCaret) {
    EditBox* box = makeBox();
    const Rect area(140, 145, 200, 30);
    box->setText("a long path/to/some/sprite/sheets/that/does/not/fit.plist");
    frame();
    EXPECT_GT(uitest::litPixels(view->getFrameBuffer(), 140, 145, 180, 175), 0);  // the start shows
    // The text is wider than the box, so without clipping it would light pixels to the right of x
    // 340.
    EXPECT_EQ(litOutside(area), 0);

    uitest::click(view, inside);
    uitest::key(view, KeyCode::KEY_END);  // caret at the end: the end must show
    frame();
    // The label's x is relative to the box: positive at rest because of the margin, and negative
    // once the text has been shifted left to bring its end into view.
    EXPECT_LT(box->getTextRenderer()->getPosition().x, 0.f);
    EXPECT_GT(uitest::litPixels(view->getFrameBuffer(), 300, 145, 340, 175), 0);
    EXPECT_EQ(litOutside(area), 0);

    uitest::key(view, KeyCode::KEY_HOME);  // back to the start
    // The scroll position follows the caret as soon as the key is handled, so no frame is needed
    // before reading it.
    EXPECT_GT(box->getTextRenderer()->getPosition().x, 0.f);
    uitest::key(view, KeyCode::KEY_ENTER);
    // Ending editing must not shift the text again; it still shows its start.
    EXPECT_GT(box->getTextRenderer()->getPosition().x, 0.f);
}

TEST_F(EditBoxTest, NegativeSizeIsRefused) {
    // Has to exist before the failing call, since it can report messages logged during its
    // lifetime.
    testsupport::LogCapture logs;
    EXPECT_EQ(EditBox::create(Size(-1, 30), nullptr), nullptr);
    EXPECT_TRUE(logs.contains("EditBox"));
    EditBox* box = EditBox::create(Size(120, 30), nullptr);
    ASSERT_NE(box, nullptr);
    // A size given later replaces the one from creation, so the box reports 150x40 and not 120x30.
    box->setContentSize(Size(150, 40));
    EXPECT_EQ(box->getContentSize(), Size(150, 40));
}

}  // namespace
