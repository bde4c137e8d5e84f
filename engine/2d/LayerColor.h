#pragma once
// A solid-colour rectangle of the node's content size: panels, backdrops. The colour is the
// node's colour and opacity.
#include "2d/Layer.h"
#include "renderer/TrianglesCommand.h"

namespace cocos2d {

class LayerColor : public Layer {
public:
    // Transparent black, the size of the window.
    static LayerColor* create();
    // The size of the window (zero without a view).
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    ~LayerColor() override;

    std::string getDescription() const override;

    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    LayerColor();

private:
    TrianglesCommand _command;
};

}  // namespace cocos2d
