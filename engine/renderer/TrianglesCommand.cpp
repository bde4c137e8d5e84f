#include "renderer/TrianglesCommand.h"

#include "renderer/Raster.h"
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
    RenderTarget* target = renderer.getCurrentTarget();
    if (!target) return;
    raster::Texels texels;
    if (_texture) {
        texels.pixels = _texture->getPixels();
        texels.width = _texture->getPixelsWide();
        texels.height = _texture->getPixelsHigh();
    }
    raster::drawTriangles(*target, _texture ? &texels : nullptr, _vertices.data(), _vertices.size(),
                          _indices.data(), _indices.size(), _transform);
}

}  // namespace cocos2d
