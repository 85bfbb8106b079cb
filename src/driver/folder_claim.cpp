#include "driver/folder_claim.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/folder_lock.h"

namespace vok {
namespace {

bool gOneNumber = false;

std::string Quoted(const std::string& folder) { return '"' + folder + '"'; }

/// What stands at the lock file's name, as the user is told to remove it.
std::string Removable(std::string_view kind) {
  return std::string(kFolderLockFile) + " is " + std::string(kind) + ": remove it.";
}

}  // namespace

SettingsPlace PlaceOf(const std::string& settings_file) {
  std::error_code failure;
  std::filesystem::path target = std::filesystem::absolute(WhereLinksLead(settings_file), failure);
  if (failure) target = WhereLinksLead(settings_file);
  target = target.lexically_normal();
  return {target.parent_path().string(), target.filename().string()};
}

FolderLock LockSettingsFile(const std::string& settings_file, bool one_number) {
  gOneNumber = one_number;
  const SettingsPlace place = PlaceOf(settings_file);
  return LockFolder(place.folder, place.name);
}

std::optional<std::string> ClaimRefusal(FolderLock lock, const std::string& settings_file, bool one_number) {
  const std::string folder = PlaceOf(settings_file).folder, lock_file(kFolderLockFile);
  switch (lock) {
    case FolderLock::kTaken:
      return std::nullopt;
    case FolderLock::kInUse:
      return SettingsFileInUse(settings_file, "holds its lock on " + lock_file);
    case FolderLock::kCannotOpen:
      if (one_number) return std::nullopt;
      return CannotLockFolder(folder, lock_file + " cannot be created or opened for writing.");
    case FolderLock::kCannotLock:
      if (one_number) return std::nullopt;
      return CannotLockFolder(folder, "its file system locks no files.");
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
  return ClaimRefusal(LockSettingsFile(settings_file, one_number), settings_file, one_number);
}

void ReleaseSettingsFile() { UnlockFolder(/*remove_if_made=*/gOneNumber); }

std::string SettingsFileInUse(const std::string& settings_file, std::string_view how) {
  const SettingsPlace place = PlaceOf(settings_file);
  return "The folder " + Quoted(place.folder) + " is in use: VOK is already running there on " + place.name +
         ", and " + std::string(how) + '.';
}

std::string CannotLockFolder(const std::string& folder, std::string_view why) {
  return "Cannot lock the folder " + Quoted(folder) + ": " + std::string(why);
}

}  // namespace vok
