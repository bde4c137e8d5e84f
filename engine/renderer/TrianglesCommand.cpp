/*
 * Holds copies of a triangle batch from init until execute hands them to whatever target the
 * renderer has current at that moment.
 */
#include "renderer/TrianglesCommand.h"

#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

TrianglesCommand::TrianglesCommand() = default;

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, Texture2D* texture, const std::vector<V2F_C4B_T2F>& vertices,
                            const std::vector<uint16_t>& indices, const AffineTransform& transform) {
    _globalOrder = globalOrder;
    _texture = texture;
    _vertices = vertices;
    _indices = indices;
    _transform = transform;
}

void TrianglesCommand::execute(Renderer& renderer) {
    // With no current target the command draws nothing.
    if (RenderTarget* target = renderer.getCurrentTarget())
        target->drawTriangles(_texture.get(), _vertices, _indices, _transform);
}

}  // namespace cocos2d
