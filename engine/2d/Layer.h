#pragma once
// A full-window node; the base of a scene's layers.
#include "2d/Node.h"

namespace cocos2d {

class Layer : public Node {
public:
    static Layer* create();
    ~Layer() override;
    std::string getDescription() const override;
    // Sizes the layer to the window; fails when the director has no view to size it from.
    bool init() override;

protected:
    Layer();
};

}  // namespace cocos2d
