/*
 * Makes a node as large as the window. The view is checked before anything else, and a layer whose
 * init() fails is deleted directly, since it has not been autoreleased yet.
 */
#include "2d/Layer.h"

#include "base/Director.h"

namespace cocos2d {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Layer::Layer() = default;
Layer::~Layer() = default;

std::string Layer::getDescription() const { return "<Layer | name = " + _name + ">"; }

bool Layer::init() {
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) return false;
    if (!Node::init()) return false;
    setContentSize(director->getWinSize());
    return true;
}

}  // namespace cocos2d
