/*
 * Draws a rectangle as two untextured triangles in the node's own colour and opacity. Both
 * initWithColor() forms end in the Node setters, and draw() reads those fields afresh, so a later
 * change of colour, opacity or size shows at the next draw.
 */
#include "2d/LayerColor.h"

#include <vector>

#include "base/Director.h"
#include "renderer/Renderer.h"

namespace cocos2d {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

std::string LayerColor::getDescription() const { return "<LayerColor | name = " + _name + ">"; }

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Not Layer::init: a panel is useful before there is a window to size it from.
    Node::init();
    // The colour is split: red, green and blue go to the node's colour, and alpha becomes its
    // opacity.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

bool LayerColor::initWithColor(const Color4B& color) {
    // The window size is copied at this moment and stored as an ordinary content size.
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    // The negated comparisons reject a NaN side as well as zero and negative ones.
    if (!renderer || _opacity == 0 || !(_contentSize.width > 0.f) || !(_contentSize.height > 0.f)) return;
    const Color4B c(_color, _opacity);
    const float w = _contentSize.width, h = _contentSize.height;
    const std::vector<V2F_C4B_T2F> vertices = {
        {Vec2(0, 0), c, Vec2()}, {Vec2(w, 0), c, Vec2()}, {Vec2(0, h), c, Vec2()}, {Vec2(w, h), c, Vec2()}};
    static const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
    // The null texture goes with the empty texture coordinates above; the vertex colour alone
    // fills the shape.
    _command.init(_globalZOrder, nullptr, vertices, indices, transform);
    renderer->addCommand(&_command);
}

}  // namespace cocos2d
