#pragma once
// The root of a node tree that the director runs.
#include "2d/Node.h"

namespace cocos2d {

class Scene : public Node {
public:
    static Scene* create();
    ~Scene() override;
    std::string getDescription() const override;

protected:
    Scene();
};

}  // namespace cocos2d
