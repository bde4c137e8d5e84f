/*
 * Builds an edit box from a text field and wraps the string and password calls of ui::EditBox.
 * Creation runs through initWithTextField, which checks the field before touching anything and
 * joins the parent as its last step. The field itself stays in the tree, and its current text is
 * not carried over.
 */
#include "widgets/VelkEditBox.h"

#include "base/Log.h"
#include "ui/Scale9Sprite.h"
#include "ui/TextField.h"

using namespace cocos2d;

namespace Velk {
namespace {

using EditBox = ui::EditBox;
// The form's box: return type 1, input mode 0; a password is input flag 0, plain text flag 4.
constexpr EditBox::KeyboardReturnType kReturnType = EditBox::KeyboardReturnType::DONE;
constexpr EditBox::InputMode kInputMode = EditBox::InputMode::ANY;
constexpr EditBox::InputFlag kPasswordFlag = EditBox::InputFlag::PASSWORD;
constexpr EditBox::InputFlag kPlainFlag = EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
// If the enums are ever renumbered, the build stops here instead of the form's numbers silently
// meaning something else.
static_assert(static_cast<int>(kReturnType) == 1, "return type 1");
static_assert(static_cast<int>(kInputMode) == 0, "input mode 0");
static_assert(static_cast<int>(kPasswordFlag) == 0, "input flag 0");
static_assert(static_cast<int>(kPlainFlag) == 4, "input flag 4");

}  // namespace

VelkEditBox::VelkEditBox() = default;

VelkEditBox::~VelkEditBox() = default;

VelkEditBox* VelkEditBox::create(ui::TextField* textField, ui::EditBoxDelegate* delegate) {
    auto* editBox = new VelkEditBox();
    if (editBox->initWithTextField(textField, delegate)) {
        editBox->autorelease();
        return editBox;
    }
    // Both failures return before the box has a parent or is in the autorelease pool, so a plain
    // delete is right.
    delete editBox;
    return nullptr;
}

bool VelkEditBox::initWithTextField(ui::TextField* textField, ui::EditBoxDelegate* delegate) {
    if (!textField) {
        log("VelkEditBox: no text field to take the place of");
        return false;
    }
    if (!textField->getParent()) {
        log("VelkEditBox: text field \"%s\" has no parent to join", textField->getName().c_str());
        return false;
    }

    Size editSize = textField->getCustomSize();
    ui::Scale9Sprite* background = ui::Scale9Sprite::create();
    initWithSizeAndBackgroundSprite(editSize, background);
    setAnchorPoint(textField->getAnchorPoint());
    // The position is that of the anchor point, so the two must be copied together for the boxes
    // to line up.
    setPosition(textField->getPosition());
    setFontSize(textField->getFontSize());
    setFontColor(textField->getColor());
    setPlaceHolder(textField->getPlaceHolder().c_str());
    setPlaceholderFontColor(textField->getPlaceHolderColor());
    // A limit of 0 or less is not passed on, which leaves the box's own limit in force.
    if (textField->getMaxLength() > 0) setMaxLength(textField->getMaxLength());
    setReturnType(kReturnType);
    setInputMode(kInputMode);
    setDelegate(delegate);

    Node* parent = textField->getParent();
    int zOrder = textField->getLocalZOrder();
    // The parent's reference keeps the box alive once the pool drains. At equal z-order the later
    // child draws in front, so the box covers the field.
    parent->addChild(this, zOrder);
    return true;
}

std::string VelkEditBox::getString() { return std::string(getText()); }

size_t VelkEditBox::getStringLength() {
    std::string tmp = getText();
    // Counts bytes, not characters: in UTF-8 an accented letter such as "é" adds 2.
    return tmp.length();
}

bool VelkEditBox::isPasswordEnabled() { return _editBoxInputFlag == kPasswordFlag; }

void VelkEditBox::setPasswordEnabled(bool enabled) {
    // The flag is stored as well as applied, since isPasswordEnabled reads the stored one. Turning
    // the password off selects the plain flag, not whichever flag was set before.
    _editBoxInputFlag = enabled ? kPasswordFlag : kPlainFlag;
    setInputFlag(_editBoxInputFlag);
}

// Passed as a C string, so text after an embedded null character is dropped.
void VelkEditBox::setString(std::string text) { setText(text.c_str()); }

}  // namespace Velk
