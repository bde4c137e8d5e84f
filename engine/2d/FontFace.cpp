/*
 * Opens fonts through FreeType at a fixed pixel size and turns characters into coverage bitmaps
 * with their metrics. A family name is resolved to a file through SystemFonts and a file name
 * through FileUtils; both routes end in open(), which shares one face per path and size. glyph()
 * then renders on demand, caches the result, and borrows the picture from another font when this
 * one lacks the character. The face maps and FreeType handle are process-wide statics used without
 * any lock here.
 */
#include "2d/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <utility>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/SystemFonts.h"

namespace cocos2d {

// Each face holds a shared pointer to this, so FreeType is shut down only after the last face is
// gone. A null handle means that FreeType failed to start, which open() checks.
struct FontFace::Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

namespace {

// Glyph bitmaps are cached per face; past this many the cache starts over, which bounds
// the memory a text of many distinct characters can take.
constexpr size_t kMaxCachedGlyphs = 4096;

using FaceKey = std::pair<std::string, int>;
// Weak pointers let a face die with its last user while others can still find it as long as it
// lives.
std::map<FaceKey, std::weak_ptr<FontFace>>& openFaces() {
    static std::map<FaceKey, std::weak_ptr<FontFace>> faces;
    return faces;
}

std::map<FaceKey, std::shared_ptr<FontFace>>& fallbackFaces() {
    static std::map<FaceKey, std::shared_ptr<FontFace>> faces;
    return faces;
}

// Only ASCII capitals in the name are folded, so the extensions passed in must be lower case;
// "Arial.TTF" matches ".ttf".
bool looksLikeFontFile(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        if (name.size() < e.size()) return false;
        for (size_t i = 0; i < e.size(); ++i) {
            char c = name[name.size() - e.size() + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != e[i]) return false;
        }
        return true;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

}  // namespace

std::shared_ptr<FontFace> FontFace::fromFamily(const std::string& family, int pixelSize) {
    if (looksLikeFontFile(family)) return fromFile(family, pixelSize);
    const std::string path = SystemFonts::findFamilyFile(family);
    if (path.empty()) {
        log("Label: cannot find a font for family '%s': fontconfig has no match", family.c_str());
        return nullptr;
    }
    // An empty family is still looked up, and the log then names the file found, as there is no
    // family to show.
    return open(path, pixelSize, family.empty() ? path : family);
}

std::shared_ptr<FontFace> FontFace::fromFile(const std::string& file, int pixelSize) {
    if (file.empty()) {
        log("Label: cannot load a font: no file name given");
        return nullptr;
    }
    const std::string path = FileUtils::getInstance()->findFullPath(file);
    if (path.empty()) {
        log("Label: cannot load font '%s': %s", file.c_str(), FileUtils::kNoSuchFile);
        return nullptr;
    }
    return open(path, pixelSize, file);
}

// The size is clamped before the key is made, so requests for 0 and 1 pixels share one face.
// Failures are logged and return null.
std::shared_ptr<FontFace> FontFace::open(const std::string& path, int pixelSize, const std::string& nameForLog) {
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > kMaxPixelSize) pixelSize = kMaxPixelSize;
    const FaceKey key(path, pixelSize);
    auto& faces = openFaces();
    auto it = faces.find(key);
    if (it != faces.end()) {
        // The entry can outlive its face; lock() then yields null, and the font is loaded again
        // and the entry replaced below.
        if (auto face = it->second.lock()) return face;
    }

    static std::shared_ptr<Library> library = std::make_shared<Library>();
    if (!library->handle) {
        log("Label: cannot load font '%s': FreeType did not start", nameForLog.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    // Index 0 takes the first face of a collection such as a .ttc file.
    FT_Error error = FT_New_Face(library->handle, path.c_str(), 0, &face);
    if (error != 0 || !face) {
        log("Label: cannot load font '%s': not a font FreeType can read (error %d)", nameForLog.c_str(), error);
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        log("Label: cannot load font '%s': no size %d px", nameForLog.c_str(), pixelSize);
        // No FontFace owns the handle yet, so it has to be freed here; after construction the
        // destructor does it.
        FT_Done_Face(face);
        return nullptr;
    }
    std::shared_ptr<FontFace> result(new FontFace(library, face, path, pixelSize));
    // Drop entries of faces that are gone so the map does not grow with every size tried.
    for (auto e = faces.begin(); e != faces.end();) e = e->second.expired() ? faces.erase(e) : std::next(e);
    faces[key] = result;
    return result;
}

FontFace::FontFace(std::shared_ptr<Library> library, void* face, std::string path, int pixelSize)
    : _library(std::move(library)), _face(face), _path(std::move(path)), _pixelSize(pixelSize) {
    // FreeType gives these metrics in 1/64 pixel, with the descender normally negative, hence the
    // sign change. An ascender of 1000 becomes 16, a descender of -250 becomes 4 and a height of
    // 1216 becomes 19, which is then raised to 16 + 4 = 20.
    FT_Face f = static_cast<FT_Face>(_face);
    const FT_Size_Metrics& m = f->size->metrics;
    _ascender = static_cast<int>(fixed26_6::ceilToPixels(m.ascender));
    _lineHeight = static_cast<int>(fixed26_6::ceilToPixels(m.height));
    const int descender = static_cast<int>(fixed26_6::ceilToPixels(-m.descender));
    // Some fonts report a line height smaller than their glyphs reach.
    if (_lineHeight < _ascender + descender) _lineHeight = _ascender + descender;
    if (_lineHeight < 1) _lineHeight = pixelSize;
    _hasKerning = FT_HAS_KERNING(f);
}

// The body runs before _library is released, so the face is always freed while FreeType is still
// up.
FontFace::~FontFace() { FT_Done_Face(static_cast<FT_Face>(_face)); }

// The reference points into the cache, and a later call for a new character may clear it, so it
// must not be kept across calls.
const FontFace::Glyph& FontFace::glyph(char32_t codePoint) {
    auto it = _glyphs.find(codePoint);
    if (it != _glyphs.end()) return it->second;
    if (_glyphs.size() >= kMaxCachedGlyphs) _glyphs.clear();

    Glyph g = render(codePoint);
    // Index 0 is FreeType's missing glyph. Control characters below 0x20 do not search for a
    // fallback, and if none is found this face's own missing glyph is cached.
    if (g.index == 0 && codePoint >= 0x20) {
        if (FontFace* other = fallbackFor(codePoint)) {
            g = other->render(codePoint);
            // The index belongs to the other font and would pick wrong pairs in this face's
            // kerning table; 0 makes kerning() return 0.
            g.index = 0;
        }
    }
    return _glyphs.emplace(codePoint, std::move(g)).first->second;
}

// A glyph without a grey bitmap, such as a space, keeps its advance but has empty coverage. The
// pixels are copied because the next load overwrites the face's slot.
FontFace::Glyph FontFace::render(char32_t codePoint) const {
    Glyph g;
    FT_Face f = static_cast<FT_Face>(_face);
    g.index = FT_Get_Char_Index(f, codePoint);
    if (FT_Load_Glyph(f, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = slot->advance.x;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer && bm.width > 0 && bm.rows > 0) {
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.rows = static_cast<int>(bm.rows);
            g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
            // Source rows may be padded while coverage is packed: with width 5 and pitch 8, row 2
            // is read from byte 16 and written at 10.
            const int pitch = bm.pitch;
            for (int y = 0; y < g.rows; ++y) {
                // A negative pitch stores the rows bottom-up.
                const unsigned char* row = pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * pitch
                                                      : bm.buffer + static_cast<ptrdiff_t>(g.rows - 1 - y) * -pitch;
                for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y) * g.width + x] = row[x];
            }
        }
    }
    return g;
}

FontFace* FontFace::fallbackFor(char32_t codePoint) {
    const std::string path = SystemFonts::findFileForCharacter(codePoint);
    if (path.empty() || path == _path) return nullptr;
    // Held for the program's life, not by this face: two faces that fall back on each other
    // must not keep each other alive. A font that will not open is not tried again.
    auto& faces = fallbackFaces();
    const FaceKey key(path, _pixelSize);
    auto held = faces.find(key);
    if (held == faces.end()) held = faces.emplace(key, open(path, _pixelSize, path)).first;
    FontFace* other = held->second.get();
    // The suggested file may have failed to open or may lack the character after all, so both are
    // checked. The raw pointer stays valid because entries are never removed from the map.
    if (!other || FT_Get_Char_Index(static_cast<FT_Face>(other->_face), codePoint) == 0) return nullptr;
    return other;
}

// The result is in 1/64 pixel, like Glyph::advance, so -64 moves the pair one pixel closer.
long FontFace::kerning(unsigned leftIndex, unsigned rightIndex) const {
    if (!_hasKerning || leftIndex == 0 || rightIndex == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(static_cast<FT_Face>(_face), leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return delta.x;
}

}  // namespace cocos2d
