/*
 * Judges frame names as text alone, without looking at the disk. The checks run from empty to
 * control characters to path form, and the first that fails gives the reason.
 */
#include "exporter/FrameNames.h"

#include <algorithm>
#include <cctype>

namespace sprindle {
namespace {

bool leavesTheFolder(const std::string& name) {
    if (name[0] == '/' || name.find('\\') != std::string::npos) return true;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
    size_t start = 0;
    // Whole components are compared: "a/../b" is refused at its second one, while "a..b" passes.
    // The last component has no slash after it, so its end is the name's size.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

const char* whyUnsafeFrameName(const std::string& name) {
    if (name.empty()) return "the name is empty";
    const bool control = std::any_of(name.begin(), name.end(), [](char ch) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 names, would be negative and count
        // as below 0x20.
        const unsigned char c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f;
    });
    if (control) return "the name holds a control character";
    if (leavesTheFolder(name)) return "the name leads outside the output folder";
    return nullptr;
}

bool isSavedFrameName(const std::string& name) {
    // The match is case-sensitive and may lie anywhere: "a.png.bak" counts, "A.PNG" does not.
    return name.find(".png") != std::string::npos || name.find(".jpg") != std::string::npos;
}

}  // namespace sprindle
