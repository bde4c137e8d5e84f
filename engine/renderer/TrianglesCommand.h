#pragma once
// Textured, tinted triangles for the CPU raster, drawn into the renderer's current target
// with source-over blending. Texture coordinates are in texels of the texture (u to the
// right, v down from the top row); without a texture the triangles are filled with their
// vertex colour. The command keeps copies of the vertices; the texture is retained.
#include <cstdint>
#include <vector>

#include "base/AffineTransform.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "renderer/RenderCommand.h"

namespace cocos2d {

class Texture2D;

struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Vec2 texCoords;
};

class TrianglesCommand : public RenderCommand {
public:
    TrianglesCommand();
    ~TrianglesCommand() override;
    TrianglesCommand(const TrianglesCommand&) = delete;
    TrianglesCommand& operator=(const TrianglesCommand&) = delete;

    // `transform` maps the vertices into the target's pixel space (origin bottom-left).
    void init(float globalOrder, Texture2D* texture, const std::vector<V2F_C4B_T2F>& vertices,
              const std::vector<uint16_t>& indices, const AffineTransform& transform);
    void execute(Renderer& renderer) override;

private:
    RefPtr<Texture2D> _texture;
    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    AffineTransform _transform;
};

}  // namespace cocos2d
