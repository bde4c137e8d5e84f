/*
 * Counts reserved bytes against an adjustable limit.
 */
#include "renderer/RenderTargetBudget.h"

namespace cocos2d {
namespace {

uint64_t gLimit = RenderTargetBudget::kDefaultLimit;
uint64_t gInUse = 0;

}  // namespace

uint64_t RenderTargetBudget::limit() { return gLimit; }

void RenderTargetBudget::setLimit(uint64_t bytes) { gLimit = bytes; }

uint64_t RenderTargetBudget::inUse() { return gInUse; }

bool RenderTargetBudget::reserve(uint64_t bytes) {
    // The first test keeps the subtraction from wrapping, as gInUse + bytes could: with limit 100
    // and 60 in use, 40 fits and 41 is refused.
    if (bytes > gLimit || gInUse > gLimit - bytes) return false;
    gInUse += bytes;
    return true;
}

void RenderTargetBudget::release(uint64_t bytes) { gInUse = bytes > gInUse ? 0 : gInUse - bytes; }

}  // namespace cocos2d
