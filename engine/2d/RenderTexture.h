#pragma once
// An off-screen RGBA8 target that nodes are drawn into. begin() and end() queue commands
// that switch the director's renderer to this target and back when it executes them, so
// whatever is visited in between lands here, at the target's own pixel coordinates.
// Those nodes must share the render texture's global z-order: the renderer sorts by it.
// Visiting the render texture itself draws nothing. Its target defers drawing (RenderTarget):
// it holds no pixels until they are read.
#include <cstdint>

#include "2d/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/RenderTarget.h"

namespace cocos2d {

class Image;

class RenderTexture : public Node {
public:
    // Above this many pixels a target is refused, to protect memory.
    static constexpr long long kMaxPixels = 8192LL * 8192LL;

    // A fully transparent target of w x h pixels; null with a log line for a side of 0 or
    // less, more than kMaxPixels in all, or pixels that would pass the RenderTargetBudget
    // of live targets (its share is given back when the target is destroyed).
    static RenderTexture* create(int w, int h);
    ~RenderTexture() override;

    std::string getDescription() const override;

    virtual void begin();
    // begin(), then the target is cleared to the colour (components 0..1) when executed.
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void end();
    // Queues a clear of the whole target to the colour (components 0..1).
    virtual void clear(float r, float g, float b, float a);

    // A new image of the target's pixels, owned by the caller (delete or release it); flipImage
    // true gives the top row first, as the target stores it, false the bottom row first.
    // Null when the target is empty.
    Image* newImage(bool flipImage = true);

    RenderTarget& getRenderTarget() { return _target; }
    const RenderTarget& getRenderTarget() const { return _target; }

protected:
    RenderTexture();
    bool initWithWidthAndHeight(int w, int h);

private:
    RenderTarget _target;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
    Color4B _clearColour;
    uint64_t _budgetShare = 0;  // bytes taken from the RenderTargetBudget
};

}  // namespace cocos2d
