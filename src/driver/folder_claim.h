// One process for each settings file: the claim on it, and what a second process that cannot have it is
// told. The claim is a lock in the folder that holds the file that the settings' name leads to, so that
// every route to one file meets there: -A, -W, WorkingDir, prime.ini and links alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_lock.h"

namespace vok {

/// Where a settings file lies, once the links at the end of its name are followed: the name by which the
/// system opens its folder, through whatever links and `..` it holds; that folder's full name, empty if it
/// is the current folder and has been removed; and the file's last name there.
struct SettingsPlace {
  std::string route, folder, name;
};
SettingsPlace PlaceOf(const std::string& settings_file);

/// The lock on a settings file, and for whom it was asked.
struct SettingsLock {
  FolderLock lock;
  SettingsPlace place;
  bool one_number;
};

/// Locks the settings file for this process. A test of one number takes away the lock file that it made,
/// once it lets the lock go.
SettingsLock LockSettingsFile(const std::string& settings_file, bool one_number);

/// Nothing, or why the work cannot go on under the lock. A test of one number that cannot lock, as in a
/// folder that it cannot write, goes on without the lock, for it can save nothing there; another process
/// that holds the file still keeps it out.
std::optional<std::string> ClaimRefusal(const SettingsLock& lock);

/// Both of the above at once.
std::optional<std::string> ClaimSettingsFile(const std::string& settings_file, bool one_number);

/// Lets the claim go.
void ReleaseSettingsFile();

/// That another process already works the settings file, and `how` that shows.
std::string SettingsFileInUse(const SettingsPlace& place, std::string_view how);

/// Why the folder, named by its full name or empty if removed, cannot be locked.
std::string CannotLockFolder(const std::string& folder, std::string_view why);

}  // namespace vok
