#pragma once
// PNG row filters: undoing all five on decode; rows written unfiltered on encode.
#include <cstddef>
#include <cstdint>

namespace cocos2d {
namespace codecs {
namespace png {

// `data` holds `rows` filtered rows back to back, each a filter-type byte followed by
// `rowBytes` bytes of `bpp`-byte pixels. Undoes the filters in place and packs the rows to
// the front (row y then starts at y * rowBytes). False at the first unknown filter type.
bool unfilterRows(unsigned char* data, size_t rowBytes, size_t rows, unsigned bpp);

// One row of `width` pixels of RGBA8 `row` as a PNG row without filtering: the filter-type
// byte, then `channels` (3 or 4) bytes per pixel; 3 drops alpha.
void packRow(const unsigned char* row, size_t width, unsigned channels, unsigned char* out);

}  // namespace png
}  // namespace codecs
}  // namespace cocos2d
