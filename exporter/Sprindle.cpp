/*
 * Creates the exporter layer and the scene around it, handing out either a fully initialised,
 * autoreleased layer or null.
 */
#include "exporter/Sprindle.h"

#include <new>

using namespace cocos2d;

Sprindle::Sprindle() = default;

Sprindle::~Sprindle() = default;

Sprindle* Sprindle::create() {
    Sprindle* layer = new (std::nothrow) Sprindle();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Reached with null when the allocation failed, which delete ignores, or with a layer whose
    // init failed.
    delete layer;
    return nullptr;
}

Scene* Sprindle::createScene() {
    Scene* scene = Scene::create();
    Sprindle* layer = Sprindle::create();
    if (!layer) return nullptr;  // the scene is autoreleased and goes with the frame
    scene->addChild(layer);
    return scene;
}

void Sprindle::editBoxReturn(ui::EditBox* editBox) { (void)editBox; }
