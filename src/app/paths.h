// The program's own file and folders, whatever their length, in the ANSI code page.
#pragma once

#include <string>

namespace vok {

/// A letter that the code page cannot hold is "?", which no name of a file holds.
std::string ProgramPath();

/// Whether the code page holds every letter of the program's path.
bool ProgramPathIsWhole();

/// With its final backslash.
std::string ProgramFolder();

}  // namespace vok
