// The command line of both programs:  [-A instance] [-W folder]... [number | number file]
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "driver/run_settings.h"

namespace vok {

struct Switches {
  int instance = kNoInstance;                 ///< the last -A; 0 when it has no digits
  std::vector<std::string> folders;           ///< each -W, to be entered in this order
  std::vector<std::size_t> folder_arguments;  ///< the argument that gave each folder, counted from 0
  std::optional<std::string> number;          ///< for `gCommandLineNumber`
  std::vector<std::string> unknown;           ///< arguments that mean nothing
};

/// Takes the arguments after the program's name. Letters may be of either case, and a switch's value may
/// follow in the same argument or in the next.
Switches ParseSwitches(std::span<const std::string> arguments);

/// When set before the worker starts, it tests only this number, or the number in the file of this name.
inline std::optional<std::string> gCommandLineNumber;

}  // namespace vok
