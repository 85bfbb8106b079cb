// The one-number mode: the command line gives a number, and the standard output gets 1 or 0.
#pragma once

#include <string>

namespace vok {

enum : int { kExitDone = 0, kExitFailure = 1, kExitUnusableNumber = -1 };

/// Tests the decimal number that the argument spells or, if it begins with no digit, the one in the file of
/// that name. A stopped test prints nothing and is resumed by the same argument. Returns the exit code.
int TestCommandLineNumber(const std::string& argument);

}  // namespace vok
