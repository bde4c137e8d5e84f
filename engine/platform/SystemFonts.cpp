/*
 * Asks fontconfig for font file paths and remembers the answers in one process-wide object. Both
 * lookups follow the same path: look in their cache, build a pattern, complete it with the
 * configured substitutions, match, and copy the file name out. Empty answers from a search are
 * cached too, so a failed search is not repeated while its entry stays.
 */
#include "platform/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <unordered_map>

namespace cocos2d {
namespace {

// Bounded like a face's glyph cache: a text of many distinct characters cannot grow it for ever.
constexpr size_t kMaxCachedCharacters = 4096;

// Owns a configuration loaded with its fonts. The pointer is null when loading fails, so both
// lookups test it before use.
struct FontConfig {
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::map<std::string, std::string> resolved;
    std::unordered_map<char32_t, std::string> byCharacter;
    ~FontConfig() {
        if (config) FcConfigDestroy(config);
    }
};

// Built on the first call, so a program that asks for no system font does not pay for loading the
// configuration.
FontConfig& fontConfig() {
    static FontConfig fc;
    return fc;
}

}  // namespace

std::string SystemFonts::findFamilyFile(const std::string& family) {
    FontConfig& fc = fontConfig();
    auto cached = fc.resolved.find(family);
    if (cached != fc.resolved.end()) return cached->second;
    std::string path;
    if (fc.config) {
        const std::string query = family.empty() ? std::string("DejaVu Sans") : family;
        // The string is read in fontconfig's name syntax, where "DejaVu Sans:bold" asks for a bold
        // face of that family.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
        if (pattern) {
            // Both substitutions must run before FcFontMatch, which expects a completed pattern.
            // The match is the nearest font, so an unknown family usually yields another family's
            // file.
            FcConfigSubstitute(fc.config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(fc.config, pattern, &result);
            // Points into the matched pattern, so the path has to be copied before that pattern is
            // destroyed.
            FcChar8* file = nullptr;
            if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                path = reinterpret_cast<const char*>(file);
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
    fc.resolved[family] = path;
    return path;
}

std::string SystemFonts::findFileForCharacter(char32_t codePoint) {
    FontConfig& fc = fontConfig();
    if (!fc.config) return std::string();
    auto cached = fc.byCharacter.find(codePoint);
    if (cached != fc.byCharacter.end()) return cached->second;
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    // Destroyed separately below, since the pattern holds its own reference to the set.
    FcCharSet* wanted = FcCharSetCreate();
    if (pattern && wanted && FcCharSetAddChar(wanted, static_cast<FcChar32>(codePoint)) &&
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted)) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(fc.config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(fc.config, pattern, &result);
        FcChar8* file = nullptr;
        FcCharSet* has = nullptr;
        // The best match may still lack the character: then no font has it.
        if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has &&
            FcCharSetHasChar(has, static_cast<FcChar32>(codePoint)) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        if (match) FcPatternDestroy(match);
    }
    if (wanted) FcCharSetDestroy(wanted);
    if (pattern) FcPatternDestroy(pattern);
    // Emptied as a whole before the insertion, so the cache never holds more than 4096 entries.
    // The answer is in a local string and is not affected.
    if (fc.byCharacter.size() >= kMaxCachedCharacters) fc.byCharacter.clear();
    fc.byCharacter[codePoint] = path;
    return path;
}

}  // namespace cocos2d
