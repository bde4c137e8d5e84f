#pragma once
// What the conversion is measured against, written straight on the libraries: a minimal
// PNG reader (one libdeflate inflate, plain unfilter), a minimal PNG writer (Up or no
// filter, ISA-L or libdeflate deflate), the cut of one frame out of the texture with its
// turn and trim, and plain file writes.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "SyntheticSheet.h"

struct isal_zstream;
struct libdeflate_compressor;

namespace bench {

// A frame of a sheet: its region in the texture (y down), whether it is stored turned,
// and the transparent border that trimming took off each side.
struct SheetFrame {
    Frame rect;
    bool rotated = false;
    int border = 0;
    int width() const { return (rotated ? rect.h : rect.w) + 2 * border; }
    int height() const { return (rotated ? rect.w : rect.h) + 2 * border; }
};

struct Pixels {
    std::unique_ptr<unsigned char[]> rgba;
    int width = 0, height = 0;
};

bool readFile(const std::string& path, std::vector<unsigned char>& bytes);
bool writeFile(const std::string& path, const unsigned char* data, size_t size);

// An 8-bit RGBA, non-interlaced PNG; false for anything else.
bool readRgbaPng(const std::string& path, Pixels& out);

// The frame upright at its source size, as the packer found it, into `out` (resized).
void cutFrame(const Pixels& texture, const SheetFrame& frame, std::vector<unsigned char>& out);

struct DeflateChoice {
    enum Library { kIsal, kLibdeflate } library = kIsal;
    int level = 2;
    bool upFilter = true;
    // ISA-L only: images of fewer filtered bytes take deflate's fixed codes.
    size_t fixedCodesBelow = 0;
    std::string label() const;
};

// Writes RGBA8 PNGs; keeps its deflate state from one file to the next.
class PngWriter {
public:
    explicit PngWriter(DeflateChoice choice);
    ~PngWriter();
    bool encode(const unsigned char* rgba, int width, int height, std::vector<unsigned char>& png);

private:
    DeflateChoice _choice;
    std::unique_ptr<isal_zstream> _isal;
    std::vector<unsigned char> _isalLevelBuffer;
    libdeflate_compressor* _libdeflate = nullptr;
    std::vector<unsigned char> _filtered, _deflated;
};

}  // namespace bench
