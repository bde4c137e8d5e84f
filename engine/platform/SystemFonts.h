#pragma once
// The fonts installed on the system, as its font configuration (fontconfig) knows them: the
// file of a family and a font that has a given character. Answers are cached.
#include <string>

namespace cocos2d {

class SystemFonts {
public:
    // The file fontconfig picks for a family ("" asks for DejaVu Sans, the default sans);
    // "" when it finds none.
    static std::string findFamilyFile(const std::string& family);
    // The font file fontconfig offers for a character; "" when no installed font has it.
    static std::string findFileForCharacter(char32_t codePoint);
};

}  // namespace cocos2d
