// One process for each working folder and instance: the claim on the folder, and what a second process
// that cannot have it is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vok {

/// Locks the current folder for the instance: nothing, or why the work cannot go on in it.
std::optional<std::string> ClaimFolder(int instance);

/// That the instance is already running in the current folder, and `how` that shows.
std::string FolderInUse(int instance, std::string_view how);

}  // namespace vok
