#pragma once
// Rules for frame names from a sheet, which become file paths under the output folder.
#include <string>

namespace sprindle {

// True when the name stays inside the folder it is joined to: not absolute, no drive
// prefix, no backslash, no ".." component.
bool isSafeFrameName(const std::string& name);

}  // namespace sprindle
