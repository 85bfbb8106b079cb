#include "driver/folder_claim.h"

#include "driver/run_settings.h"
#include "platform/files.h"
#include "platform/folder_lock.h"

namespace vok {
namespace {

/// As the command line names it.
std::string InstanceName(int instance) {
  return instance == kNoInstance ? "VOK" : "VOK -A" + std::to_string(instance);
}

std::string Quoted(const std::string& folder) { return '"' + folder + '"'; }

}  // namespace

std::optional<std::string> ClaimFolder(int instance) {
  const std::string lock_file(kFolderLockFile);
  switch (LockFolder(instance)) {
    case FolderLock::kTaken:
      return std::nullopt;
    case FolderLock::kInUse:
      return FolderInUse(instance, "holds its lock on " + lock_file);
    case FolderLock::kCannotOpen:
      return "Cannot lock the folder " + Quoted(CurrentFolder()) + ": " + lock_file +
             " cannot be created or opened for writing.";
    case FolderLock::kCannotLock:
      break;
  }
  return "Cannot lock the folder " + Quoted(CurrentFolder()) + ": its file system locks no files.";
}

std::string FolderInUse(int instance, std::string_view how) {
  return "The folder " + Quoted(CurrentFolder()) + " is in use: " + InstanceName(instance) +
         " is already running there, and " + std::string(how) + '.';
}

}  // namespace vok
