/*
 * Redirects drawing into an off-screen target and turns that target's pixels into images. begin(),
 * beginWithClear() and end() only queue commands; the switch, the clear and the switch back happen
 * when the renderer executes them. The queued functions of the first two capture this object, so
 * it must stay alive until they have run. Memory is claimed from a shared budget before the target
 * is sized and given back in the destructor.
 */
#include "2d/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Image.h"
#include "renderer/RenderTargetBudget.h"
#include "renderer/Renderer.h"

namespace cocos2d {
namespace {

// Clamps first, so -0.2 gives 0 and 1.7 gives 255; 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float component) {
    const float c = std::min(std::max(component, 0.f), 1.f);
    return static_cast<uint8_t>(std::lround(c * 255.f));
}

}  // namespace

RenderTexture* RenderTexture::create(int w, int h) {
    RenderTexture* texture = new RenderTexture();
    if (!texture->initWithWidthAndHeight(w, h)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// A conversion makes every frame's target before any is drawn, and reads each once: deferred
// drawing keeps them from holding pixels all at once.
RenderTexture::RenderTexture() { _target.deferDrawing(); }
// The share is still 0 if initialisation failed before the reservation, so a refused texture gives
// back no bytes it did not take.
RenderTexture::~RenderTexture() { RenderTargetBudget::release(_budgetShare); }

bool RenderTexture::initWithWidthAndHeight(int w, int h) {
    if (w <= 0 || h <= 0) {
        log("RenderTexture: cannot create a %dx%d target: a side is 0 or less", w, h);
        return false;
    }
    // Widened before multiplying, since the product of two large sides can overflow int. Exactly
    // 8192x8192 is still accepted.
    if (static_cast<long long>(w) * h > kMaxPixels) {
        log("RenderTexture: cannot create a %dx%d target: more than %lld pixels", w, h, kMaxPixels);
        return false;
    }
    if (!Node::init()) return false;
    // Four bytes a pixel: a 1024x512 target takes 2097152 bytes.
    const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
    if (!RenderTargetBudget::reserve(bytes)) {
        log("RenderTexture: cannot create a %dx%d target: its %llu bytes would pass the budget of %llu bytes "
            "for live targets (%llu in use)",
            w, h, static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(RenderTargetBudget::limit()),
            static_cast<unsigned long long>(RenderTargetBudget::inUse()));
        return false;
    }
    // Recorded only once the reservation has succeeded, because the destructor returns exactly
    // this amount.
    _budgetShare = bytes;
    _target.resize(w, h);
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    return true;
}

std::string RenderTexture::getDescription() const {
    return "<RenderTexture | " + std::to_string(_target.width()) + "x" + std::to_string(_target.height()) +
           " name = " + _name + ">";
}

void RenderTexture::begin() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this, renderer] { renderer->pushTarget(&_target); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // The queued function reads this member when it runs, so another call before then changes the
    // colour it clears to.
    _clearColour = Color4B(toByte(r), toByte(g), toByte(b), toByte(a));
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this] { _target.clear(_clearColour); };
    Director::getInstance()->getRenderer()->addCommand(&_clearCommand);
}

// Each begin() needs a matching end(): without the pop, later commands would go on drawing into
// this target.
void RenderTexture::end() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [renderer] { renderer->popTarget(); };
    renderer->addCommand(&_endCommand);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// Takes the pixels as they stand at the call; commands the renderer has not executed yet are not
// in them.
Image* RenderTexture::newImage(bool flipImage) {
    const int w = _target.width(), h = _target.height();
    if (w <= 0 || h <= 0) return nullptr;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const size_t len = rowBytes * static_cast<size_t>(h);
    // Created outside the try block so that the failure path below can still release it.
    Image* image = new Image();
    bool ok = false;
    try {
        if (flipImage) {
            // Not copied: the pixels are the image's, and later drawing leaves them as they are.
            ok = image->initWithPixels(_target.sharePixels(), w, h);
        } else {
            const RenderTarget& target = _target;
            const uint8_t* topDown = target.pixels();
            codecs::PixelBuffer bottomUp(len);
            // Reverses the row order: with h = 3, row 0 is copied from source row 2, row 1 from
            // row 1 and row 2 from row 0.
            for (int row = 0; row < h; ++row)
                std::memcpy(bottomUp.data() + row * rowBytes, topDown + (h - 1 - row) * rowBytes, rowBytes);
            ok = image->initWithPixels(std::move(bottomUp), w, h);
        }
    } catch (const std::bad_alloc&) {
        // `ok` is still false here, so running out of memory for the pixels ends in a null return
        // and not in an exception.
        log("RenderTexture: cannot make an image of %dx%d: out of memory", w, h);
    }
    if (!ok) {
        image->release();
        return nullptr;
    }
    return image;
}

}  // namespace cocos2d
