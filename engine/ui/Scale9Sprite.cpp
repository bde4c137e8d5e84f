/*
 * Draws an image stretched in nine slices by building one small mesh and handing it to the
 * renderer. The factories load or look up a sprite frame and pass it to initWithSpriteFrame, which
 * records the image's size and insets; buildGeometry then turns these and the content size into
 * sixteen vertices and up to nine quads. A change of insets or content size rebuilds the mesh,
 * while colour and opacity are refreshed at draw time. Without a frame the mesh stays empty and
 * draw does nothing.
 */
#include "ui/Scale9Sprite.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {
namespace ui {
namespace {

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Slice borders along one side: the source positions (in the image) and the drawn ones.
// Borders wider together than the drawn side shrink in proportion.
void slice(float source, float before, float after, float drawn, float src[4], float dst[4]) {
    src[0] = 0.f;
    src[1] = before;
    src[2] = source - after;
    src[3] = source;
    float scale = 1.f;
    // Borders of 10 and 30 on a side drawn 20 wide give a scale of 0.5: they shrink to 5 and 15,
    // both inner positions land on 5 and the middle slice has no width.
    if (before + after > drawn && before + after > 0.f) scale = drawn / (before + after);
    dst[0] = 0.f;
    dst[1] = before * scale;
    dst[2] = drawn - after * scale;
    dst[3] = drawn;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithFile(file, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithSpriteFrame(spriteFrame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Scale9Sprite: cannot use sprite frame '%s': no frame of that name", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite::Scale9Sprite() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Scale9Sprite::~Scale9Sprite() = default;

std::string Scale9Sprite::getDescription() const { return "<Scale9Sprite | name = " + _name + ">"; }

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) {
        log("Scale9Sprite: cannot use image '%s': it did not load", file.c_str());
        return false;
    }
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())),
                               capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!spriteFrame || !spriteFrame->getTexture()) {
        log("Scale9Sprite: cannot use the sprite frame: it has no texture");
        return false;
    }
    Node::init();
    _spriteFrame = spriteFrame;
    _originalSize = spriteFrame->getRect().size;
    _capInsets = capInsets;
    // The base version is called directly, so the mesh is built once, by the call below, and not
    // twice.
    Node::setContentSize(_originalSize);
    buildGeometry();
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    buildGeometry();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    buildGeometry();
}

void Scale9Sprite::buildGeometry() {
    _vertices.clear();
    _indices.clear();
    if (!_spriteFrame) return;
    const float w = _originalSize.width, h = _originalSize.height;
    const float cw = _contentSize.width, ch = _contentSize.height;
    // Negated comparisons turn NaN away along with zero and negative sizes; the mesh, cleared
    // above, then stays empty.
    if (!(w > 0.f) || !(h > 0.f) || !(cw > 0.f) || !(ch > 0.f)) return;

    Rect centre = _capInsets;
    if (centre.equals(Rect::ZERO)) centre = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    const float left = clampf(centre.getMinX(), 0.f, w);
    // Capped at what the left border leaves, so the two never overlap in the image: with w = 30
    // and a centre from 10 to 20, both borders are 10.
    const float right = clampf(w - centre.getMaxX(), 0.f, w - left);
    const float top = clampf(centre.getMinY(), 0.f, h);
    const float bottom = clampf(h - centre.getMaxY(), 0.f, h - top);

    float srcX[4], dstX[4], srcY[4], dstY[4];
    slice(w, left, right, cw, srcX, dstX);
    // Rows run bottom to top as drawn; the image's rows run top to bottom.
    slice(h, bottom, top, ch, srcY, dstY);

    const Color4B tint(_color, _opacity);
    for (int j = 0; j < 4; ++j) {
        // With h = 30 and a bottom border of 5, the second row of vertices reads the image 25 down
        // from its top.
        const float fromTop = h - srcY[j];
        for (int i = 0; i < 4; ++i)
            _vertices.push_back({Vec2(dstX[i], dstY[j]), tint, _spriteFrame->getTexturePosition(srcX[i], fromTop)});
    }
    for (uint16_t j = 0; j < 3; ++j) {
        for (uint16_t i = 0; i < 3; ++i) {
            // A slice with no width or height gets no triangles; its vertices stay, so the index
            // arithmetic below holds.
            if (dstX[i + 1] <= dstX[i] || dstY[j + 1] <= dstY[j]) continue;
            // Four vertices make a row, so the centre slice (i = 1, j = 1) has corners 5, 6, 9 and
            // 10 and the triangles 5-6-9 and 9-6-10.
            const uint16_t bl = static_cast<uint16_t>(j * 4 + i), br = static_cast<uint16_t>(bl + 1);
            const uint16_t tl = static_cast<uint16_t>(bl + 4), tr = static_cast<uint16_t>(tl + 1);
            _indices.insert(_indices.end(), {bl, br, tl, tl, br, tr});
        }
    }
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
    if (!renderer || _indices.empty() || _opacity == 0) return;
    const Color4B tint(_color, _opacity);
    // Applied on each draw, so a change of colour or opacity shows without rebuilding the mesh.
    for (V2F_C4B_T2F& v : _vertices) v.colors = tint;
    _command.init(_globalZOrder, _spriteFrame->getTexture(), _vertices, _indices, transform);
    renderer->addCommand(&_command);
}

}  // namespace ui
}  // namespace cocos2d
