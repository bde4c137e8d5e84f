#pragma once
// A FreeType face at one pixel size with its rendered glyphs cached, shared by every label
// that uses the same font file and size. Family names, and the glyphs this face lacks (CJK,
// symbols), are found among the installed fonts (SystemFonts).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

// FreeType's 26.6 fixed point, in which metrics, advances and kerning come: 64 units a pixel.
namespace fixed26_6 {
constexpr int kShift = 6;
constexpr long kOne = 1L << kShift;
constexpr long ceilToPixels(long v) { return (v + kOne - 1) >> kShift; }
constexpr long roundToPixels(long v) { return (v + kOne / 2) >> kShift; }
constexpr float toPixels(long v) { return static_cast<float>(v) / static_cast<float>(kOne); }
}  // namespace fixed26_6

class FontFace {
public:
    // Anti-aliased coverage of one glyph; positions relative to the pen on the baseline.
    struct Glyph {
        unsigned index = 0;
        int left = 0;      // pixels from the pen to the bitmap's left column
        int top = 0;       // pixels from the baseline up to the bitmap's top row
        int width = 0;
        int rows = 0;
        long advance = 0;  // fixed26_6
        std::vector<uint8_t> coverage;
    };

    // Faces larger than this are refused: a glyph bitmap would be absurd.
    static constexpr int kMaxPixelSize = 1024;

    // The face of a font file looked up along the search paths; null with a log line when the
    // file is missing or not a font.
    static std::shared_ptr<FontFace> fromFile(const std::string& file, int pixelSize);
    // The face fontconfig picks for a family ("" asks for DejaVu Sans, the default sans).
    static std::shared_ptr<FontFace> fromFamily(const std::string& family, int pixelSize);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // From this face, else from the font fontconfig picks for the character (such a glyph
    // has index 0: no kerning across faces), else this face's missing-glyph box.
    const Glyph& glyph(char32_t codePoint);
    // Extra advance between two glyph indices, fixed26_6.
    long kerning(unsigned leftIndex, unsigned rightIndex) const;

    int getPixelSize() const { return _pixelSize; }
    int getAscender() const { return _ascender; }
    int getLineHeight() const { return _lineHeight; }
    const std::string& getPath() const { return _path; }

private:
    struct Library;
    FontFace(std::shared_ptr<Library> library, void* face, std::string path, int pixelSize);
    static std::shared_ptr<FontFace> open(const std::string& path, int pixelSize, const std::string& nameForLog);
    Glyph render(char32_t codePoint) const;
    // The face, at this size, of another font that has the character; null when none has.
    FontFace* fallbackFor(char32_t codePoint);

    std::shared_ptr<Library> _library;  // outlives the face, whoever is destroyed last
    void* _face;                        // FT_Face, kept opaque to spare includers FreeType's headers
    std::string _path;
    int _pixelSize;
    int _ascender = 0;
    int _lineHeight = 0;
    bool _hasKerning = false;
    std::unordered_map<char32_t, Glyph> _glyphs;
};

}  // namespace cocos2d
