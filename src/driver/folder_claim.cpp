#include "driver/folder_claim.h"

#include "platform/files.h"
#include "platform/folder_lock.h"

namespace vok {
namespace {

/// The folder as a message names it, at the start of a sentence or within one.
std::string Named(const std::string& folder, bool capital) {
  if (folder.empty())
    return capital ? "The current folder, which has been removed,"
                   : "the current folder, which has been removed";
  return (capital ? "The folder \"" : "the folder \"") + folder + '"';
}

/// What stands at the lock file's name, as the user is told to remove it.
std::string Removable(std::string_view kind) {
  return std::string(kFolderLockFile) + " is " + std::string(kind) + ": remove it.";
}

/// A test of one number saves nothing, so a lock that cannot be had is no reason to refuse it; one that
/// another process holds is.
bool GoesOnWithoutLock(const SettingsLock& lock) {
  return lock.one_number && (lock.lock == FolderLock::kCannotOpen || lock.lock == FolderLock::kCannotLock ||
                             lock.lock == FolderLock::kNameTooLong);
}

}  // namespace

SettingsPlace PlaceOf(const std::string& settings_file) {
  const std::string target = WhereLinksLead(settings_file);
  // The folder's name is left as the links made it: `..` after a link leads where the link leads.
  const std::string route = FolderToOpen(target);
  // A removed current folder is reached through the name by which the process holds it, which is no name
  // that the user knows it by.
  const bool removed_current = FullFolderName(".").empty() && IsSameFile(route, ".");
  return {route, removed_current ? std::string() : FullFolderName(route), LastPart(target)};
}

SettingsLock LockSettingsFile(const std::string& settings_file, bool one_number) {
  const SettingsPlace place = PlaceOf(settings_file);
  const MadeLockFile made = one_number ? MadeLockFile::kRemoved : MadeLockFile::kKept;
  return {LockFolder(place.route, place.name, made), place, one_number};
}

std::optional<std::string> ClaimRefusal(const SettingsLock& lock) {
  if (GoesOnWithoutLock(lock)) return std::nullopt;
  const std::string& folder = lock.place.folder;
  const std::string lock_file(kFolderLockFile);
  switch (lock.lock) {
    case FolderLock::kTaken:
      return std::nullopt;
    case FolderLock::kInUse:
      return SettingsFileInUse(lock.place, "holds its lock on " + lock_file);
    case FolderLock::kCannotOpen: {
      if (IsMissing(lock.place.route)) return CannotLockFolder(folder, "it is not there.");
      return CannotLockFolder(folder, lock_file + " cannot be created or opened for writing.");
    }
    case FolderLock::kCannotLock:
      return CannotLockFolder(folder, "its file system locks no files.");
    case FolderLock::kNameTooLong:
      return CannotLockFolder(folder, "its name is longer than the system takes.");
    case FolderLock::kLink:
      return CannotLockFolder(folder, Removable("a link"));
    case FolderLock::kFolder:
      return CannotLockFolder(folder, Removable("a folder"));
    case FolderLock::kPipe:
      return CannotLockFolder(folder, Removable("a pipe"));
    case FolderLock::kDevice:
      break;
  }
  return CannotLockFolder(folder, Removable("a device"));
}

std::optional<std::string> ClaimSettingsFile(const std::string& settings_file, bool one_number) {
  return ClaimRefusal(LockSettingsFile(settings_file, one_number));
}

void ReleaseSettingsFile() { UnlockFolder(); }

std::string SettingsFileInUse(const SettingsPlace& place, std::string_view how) {
  return Named(place.folder, true) + " is in use: VOK is already running there on " + place.name + ", and " +
         std::string(how) + '.';
}

std::string CannotLockFolder(const std::string& folder, std::string_view why) {
  return "Cannot lock " + Named(folder, false) + ": " + std::string(why);
}

}  // namespace vok
