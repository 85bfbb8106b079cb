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

/// Why a name cannot be taken that holds a letter, shown as "?", that the code page cannot hold: Windows
/// would hand the program a look-alike in its place, which may name another file, or one that is not there.
/// `what` is what the program cannot do with it, and `holder` what holds the letter.
std::string BeyondTheCodePage(const char* what, const std::string& name, const char* holder = "its name");

}  // namespace vok
