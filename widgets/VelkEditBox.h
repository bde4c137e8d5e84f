#pragma once
// An edit box that takes the place of a form's text field: it copies the text field's
// size, place, font, colours, placeholder and length limit and joins its parent.
#include <string>

#include "ui/EditBox.h"

namespace cocos2d {
namespace ui {
class TextField;
}
}  // namespace cocos2d

namespace Velk {

class VelkEditBox : public cocos2d::ui::EditBox {
public:
    ~VelkEditBox() override;

    // Autoreleased and already a child of the text field's parent; null, with a log line,
    // when there is no text field or it has no parent to join.
    static VelkEditBox* create(cocos2d::ui::TextField* textField, cocos2d::ui::EditBoxDelegate* delegate);
    bool initWithTextField(cocos2d::ui::TextField* textField, cocos2d::ui::EditBoxDelegate* delegate);

    std::string getString();
    size_t getStringLength();
    bool isPasswordEnabled();
    void setPasswordEnabled(bool enabled);
    void setString(std::string text);

protected:
    VelkEditBox();
};

}  // namespace Velk
