/*
 * Makes autoreleased frames that hold their texture through a RefPtr; the two-argument form
 * describes an upright, untrimmed region.
 */
#include "2d/SpriteFrame.h"

#include <new>

#include "renderer/Texture2D.h"

namespace cocos2d {

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    // The nothrow form returns null when memory runs out, which the next line passes on to the
    // caller.
    auto* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->setTexture(texture);
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

// Swaps the texture alone: the rect and any polygon keep their texel positions, so the new texture
// needs the same layout.
void SpriteFrame::setTexture(Texture2D* texture) { _texture = texture; }

}  // namespace cocos2d
