#pragma once
// A node that draws a texture region or a sprite-sheet frame, tinted by its colour and
// opacity. Its content size is the frame's original (untrimmed) size; the trimmed pixels
// sit where the frame's offset puts them, drawn upright when the frame is stored rotated.
#include <cstdint>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/SpriteFrame.h"
#include "base/RefPtr.h"
#include "renderer/TrianglesCommand.h"

namespace cocos2d {

class Texture2D;

class Sprite : public Node {
public:
    // Each factory returns an autoreleased sprite, or null.
    // The image through the director's texture cache (which logs a failure).
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);
    // `rect` in texels from the texture's top-left corner, sized as shown; `rotated`: the
    // region is stored turned 90 degrees clockwise.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // Null, silently, when the sprite frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    ~Sprite() override;

    std::string getDescription() const override;

    // Shows the frame and takes its original size as content size; null is ignored.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    virtual SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
    virtual Texture2D* getTexture() const;
    const Rect& getTextureRect() const;
    bool isTextureRectRotated() const;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Sprite();
    bool initWithSpriteFrame(SpriteFrame* spriteFrame);

private:
    // Fills _vertices and _indices in content space for the current frame and tint.
    void buildGeometry();

    RefPtr<SpriteFrame> _spriteFrame;
    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    TrianglesCommand _command;
};

}  // namespace cocos2d
