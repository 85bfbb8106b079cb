// One process for each settings file: the claim on it, and what a second process that cannot have it is
// told. The claim is a lock in the folder that holds the file that the settings' name leads to, so that
// every route to one file meets there: -A, -W, WorkingDir, prime.ini and links alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_lock.h"

namespace vok {

/// Where a settings file lies, once the links at the end of its name are followed: its folder's full name,
/// and its last name there.
struct SettingsPlace {
  std::string folder, name;
};
SettingsPlace PlaceOf(const std::string& settings_file);

/// Locks the settings file for this process: nothing, or why the work cannot go on. A test of one number
/// that cannot lock, as in a folder that it cannot write, goes on without the lock, for it can save nothing
/// there; another process that holds the file still keeps it out.
std::optional<std::string> ClaimSettingsFile(const std::string& settings_file, bool one_number);

/// The two halves of `ClaimSettingsFile`, for a caller that answers another process's lock in a way of its
/// own: the lock, and what it means.
FolderLock LockSettingsFile(const std::string& settings_file, bool one_number);
std::optional<std::string> ClaimRefusal(FolderLock lock, const std::string& settings_file, bool one_number);

/// Lets the claim go. A lock file that a test of one number created goes too, so that such a test leaves
/// no file behind where it saved nothing.
void ReleaseSettingsFile();

/// That another process already works the settings file, and `how` that shows.
std::string SettingsFileInUse(const std::string& settings_file, std::string_view how);

/// Why the folder cannot be locked.
std::string CannotLockFolder(const std::string& folder, std::string_view why);

}  // namespace vok
