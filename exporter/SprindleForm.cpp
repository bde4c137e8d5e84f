/*
 * Loads the form, swaps its text field for an edit box and makes the button start ExportSheet.
 * Each missing piece makes init return false, upon which create deletes the layer and returns
 * null.
 */
#include <functional>

#include "base/Director.h"
#include "base/Log.h"
#include "exporter/Sprindle.h"
#include "loader/CSLoader.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "widgets/VelkEditBox.h"

using namespace cocos2d;

bool Sprindle::init() {
    if (!Layer::init()) return false;

    Size winSize = Director::getInstance()->getWinSize();

    const std::string formPath = "res/Node.csb";
    Node* rootNode = CSLoader::createNode(formPath);
    if (!rootNode) {
        log("Sprindle: cannot load the form %s", formPath.c_str());
        return false;
    }
    rootNode->setPosition(winSize / 2.0f);
    addChild(rootNode);

    // The cast gives null both for a missing child and for one of another type, so one check
    // covers both.
    auto* textField = dynamic_cast<ui::TextField*>(rootNode->getChildByName(std::string("TextField_InPut")));
    if (!textField) {
        log("Sprindle: the form %s has no text field named \"TextField_InPut\"", formPath.c_str());
        return false;
    }
    // The field is hidden but stays in the form, as the edit box is created from it.
    textField->setVisible(false);
    Velk::VelkEditBox* EditBox_text = Velk::VelkEditBox::create(textField, this);
    if (!EditBox_text) return false;  // the edit box has logged why

    auto* button = dynamic_cast<ui::Button*>(rootNode->getChildByName(std::string("Button_True")));
    if (!button) {
        log("Sprindle: the form %s has no button named \"Button_True\"", formPath.c_str());
        return false;
    }
    // The text is read at each click, not now: "hero" converts "input/hero.plist" into
    // "output/hero/". The edit box and the layer are captured as raw pointers and must outlive the
    // button's listener.
    ui::Widget::ccWidgetClickCallback onConvert = [EditBox_text, this](Ref*) {
        std::string path = "input/";
        path += EditBox_text->getString();
        path += ".plist";
        std::string savePath = "output/" + EditBox_text->getString() + "/";
        ExportSheet(path, savePath);
    };
    button->addClickEventListener(onConvert);
    return true;
}
