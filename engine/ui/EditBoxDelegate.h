#pragma once
// Receives an edit box's editing events.
#include <string>

namespace cocos2d {
namespace ui {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    // Editing ended with Return or by leaving the box; called after editBoxEditingDidEnd.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

}  // namespace ui
}  // namespace cocos2d
