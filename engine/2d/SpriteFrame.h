#pragma once
// One frame of a sprite sheet: where its trimmed pixels lie in the texture and how they
// sit in the original, untrimmed sprite.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "renderer/TrianglesCommand.h"

namespace cocos2d {

class Texture2D;

// A frame drawn through triangles only. Vertex positions are in the sprite's content
// space (y up, origin at the lower-left corner of the original size); texture
// coordinates in texels of the frame's texture (u right, v down from the top row).
struct PolygonInfo {
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    bool empty() const { return indices.empty(); }
};

class SpriteFrame : public Ref {
public:
    // `rect`: the trimmed pixels in the texture, origin at the texture's top-left corner, y
    // down, width and height as the sprite shows them (before the 90-degree storage turn).
    // `rotated`: stored turned 90 degrees clockwise, so the region in the texture is
    // rect.size.height wide and rect.size.width high. `offset`: centre of the trimmed rect
    // minus centre of the original, y up. `originalSize`: the untrimmed size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    ~SpriteFrame() override;

    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    // The texture position under a point of the region as shown, x from its left and y from
    // its top. A rotated region is stored turned clockwise: the shown top-left is its top-right.
    Vec2 getTexturePosition(float x, float yFromTop) const {
        return _rotated ? Vec2(_rect.origin.x + (_rect.size.height - yFromTop), _rect.origin.y + x)
                        : Vec2(_rect.origin.x + x, _rect.origin.y + yFromTop);
    }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);

    bool hasPolygonInfo() const { return !_polygonInfo.empty(); }
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    void setPolygonInfo(const PolygonInfo& info) { _polygonInfo = info; }

protected:
    SpriteFrame();

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    PolygonInfo _polygonInfo;
};

}  // namespace cocos2d
