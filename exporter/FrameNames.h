#pragma once
// Rules for frame names from a sheet, which become file paths under the output folder.
#include <string>

namespace sprindle {

// Why the name cannot be a file inside the folder it is joined to, or null when it can:
// it is empty, holds a control character (a byte below 0x20, or 0x7f), is absolute, has
// a drive prefix, a backslash or a ".." component.
const char* whyUnsafeFrameName(const std::string& name);

// Contains ".png" (kept with alpha) or ".jpg": the frames the conversion writes.
bool isSavedFrameName(const std::string& name);

}  // namespace sprindle
