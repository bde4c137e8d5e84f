/*
 * Creates an autoreleased root node whose content size is the director's window size, read once at
 * creation.
 */
#include "2d/Scene.h"

#include "base/Director.h"

namespace cocos2d {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->setContentSize(Director::getInstance()->getWinSize());
    scene->autorelease();
    return scene;
}

Scene::Scene() = default;
Scene::~Scene() = default;

std::string Scene::getDescription() const { return "<Scene | name = " + _name + ">"; }

}  // namespace cocos2d
