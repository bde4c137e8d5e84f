#pragma once
// An image stretched to the node's content size in nine slices: the corners keep their
// pixels, the edges stretch along one axis and the centre along both. Without an image it
// draws nothing.
#include <string>
#include <vector>

#include "2d/Node.h"
#include "base/RefPtr.h"
#include "renderer/TrianglesCommand.h"

namespace cocos2d {

class SpriteFrame;

namespace ui {

class Scale9Sprite : public Node {
public:
    // Each factory returns an autoreleased node, or null (with a log line) when the image
    // cannot be had.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    // `capInsets`: the stretched centre, in the image's pixels from its top-left corner;
    // Rect::ZERO takes the middle third of each side.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    // The frame's trimmed rectangle is the image (its offset and untrimmed size are not used).
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName,
                                                   const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    std::string getDescription() const override;

    bool initWithFile(const std::string& file, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    // The image's size, before stretching.
    const Size& getOriginalSize() const { return _originalSize; }
    SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Scale9Sprite();

private:
    void buildGeometry();

    RefPtr<SpriteFrame> _spriteFrame;
    Rect _capInsets;
    Size _originalSize;
    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
    TrianglesCommand _command;
};

}  // namespace ui
}  // namespace cocos2d
