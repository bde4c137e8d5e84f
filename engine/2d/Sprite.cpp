/*
 * Draws one SpriteFrame as a tinted quad or polygon. The factories all lead to
 * createWithSpriteFrame(), so a plain texture is first wrapped in a frame of its own. Each draw()
 * rebuilds the vertices and indices from the current frame, colour and opacity, so changing any of
 * these needs no separate update. The result goes to the renderer through a command that the
 * sprite owns.
 */
#include "2d/Sprite.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Channel.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    // A zero offset and an original size equal to the region describe an untrimmed frame, so the
    // quad fills the whole content size.
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture, rect, rotated, Vec2::ZERO, rect.size));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame) return nullptr;
    Sprite* sprite = new Sprite();
    if (!sprite->initWithSpriteFrame(spriteFrame)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName));
}

Sprite::Sprite() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Sprite::~Sprite() = default;

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!spriteFrame || !Node::init()) return false;
    setSpriteFrame(spriteFrame);
    return true;
}

std::string Sprite::getDescription() const { return "<Sprite | name = " + _name + ">"; }

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    // Ignoring null means that a sprite that has a frame never loses it through this call.
    if (!spriteFrame) return;
    _spriteFrame = spriteFrame;
    setContentSize(spriteFrame->getOriginalSize());
}

Texture2D* Sprite::getTexture() const { return _spriteFrame ? _spriteFrame->getTexture() : nullptr; }

// The reference points into the current frame, so it must not be kept after that frame is
// replaced.
const Rect& Sprite::getTextureRect() const { return _spriteFrame ? _spriteFrame->getRect() : Rect::ZERO; }

bool Sprite::isTextureRectRotated() const { return _spriteFrame && _spriteFrame->isRotated(); }

// Needs a frame to be set; draw() checks that before calling.
void Sprite::buildGeometry() {
    const Color4B tint(_color, _opacity);
    const SpriteFrame& frame = *_spriteFrame;
    if (frame.hasPolygonInfo()) {
        const PolygonInfo& polygon = frame.getPolygonInfo();
        // Copied because the tint is multiplied into the colours below, and the frame may be
        // shared by other sprites. The positions are already in content space, so no offset is
        // added.
        _vertices = polygon.vertices;
        _indices = polygon.indices;
        for (V2F_C4B_T2F& v : _vertices) {
            v.colors = Color4B(multiplyChannels(v.colors.r, tint.r), multiplyChannels(v.colors.g, tint.g),
                               multiplyChannels(v.colors.b, tint.b), multiplyChannels(v.colors.a, tint.a));
        }
        return;
    }
    const Rect& rect = frame.getRect();
    const Size& original = frame.getOriginalSize();
    const Vec2& offset = frame.getOffset();
    const float w = rect.size.width, h = rect.size.height;
    // Centres the trimmed region in the original size, then shifts it. With an original of 100x80,
    // a region of 60x40 and an offset of (5, -10), the quad starts at (25, 10) and ends at (85,
    // 50).
    const float x0 = (original.width - w) / 2 + offset.x, y0 = (original.height - h) / 2 + offset.y;
    // Texels at the bottom-left, bottom-right, top-left and top-right corners as shown.
    const Vec2 uv[4] = {frame.getTexturePosition(0, h), frame.getTexturePosition(w, h), frame.getTexturePosition(0, 0),
                        frame.getTexturePosition(w, 0)};
    // Same corner order as `uv`, but y runs up here while getTexturePosition() measures from the
    // top, so y0 pairs with h. That call also handles rotation: a rotated 60x40 region at (10, 20)
    // has its shown top-left at (50, 20).
    const Vec2 corner[4] = {Vec2(x0, y0), Vec2(x0 + w, y0), Vec2(x0, y0 + h), Vec2(x0 + w, y0 + h)};
    _vertices.resize(4);
    for (int k = 0; k < 4; ++k) _vertices[k] = V2F_C4B_T2F{corner[k], tint, uv[k]};
    // The two triangles share the diagonal from bottom-right (1) to top-left (2) and both run
    // counter-clockwise.
    _indices = {0, 1, 2, 2, 1, 3};
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer || !_spriteFrame) return;
    buildGeometry();
    // The command and both arrays are members, so they outlive this call; the next draw() reuses
    // them.
    _command.init(_globalZOrder, _spriteFrame->getTexture(), _vertices, _indices, transform);
    renderer->addCommand(&_command);
}

}  // namespace cocos2d
