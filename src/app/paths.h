// The program's own file and folders, whatever their length.
#pragma once

#include <string>

namespace vok {

std::string ProgramPath();

/// With its final backslash.
std::string ProgramFolder();

}  // namespace vok
