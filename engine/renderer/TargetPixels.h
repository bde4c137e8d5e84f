#pragma once
// Zeroed pixel memory for render targets, carved from large fresh mappings: a sheet's
// targets all live at once, so one mapping (asked for huge pages) faults in a few pages where
// one allocation per target would fault in each of its own. A mapping is returned to the
// system when the last target carved from it goes.
#include <cstddef>
#include <memory>

namespace cocos2d {
namespace TargetPixels {

// `size` zero bytes; throws std::bad_alloc when memory runs out.
std::shared_ptr<unsigned char> allocateZeros(size_t size);

}  // namespace TargetPixels
}  // namespace cocos2d
