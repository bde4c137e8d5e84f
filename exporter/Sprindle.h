#pragma once
// The exporter layer: holds the form, is its edit box's delegate, and converts a sheet
// into one image file per frame.
#include "2d/Layer.h"
#include "2d/Scene.h"
#include "ui/EditBoxDelegate.h"

class Sprindle : public cocos2d::Layer, public cocos2d::ui::EditBoxDelegate {
public:
    static cocos2d::Scene* createScene();
    static Sprindle* create();
    ~Sprindle() override;

    void editBoxReturn(cocos2d::ui::EditBox* editBox) override;

protected:
    Sprindle();
};
