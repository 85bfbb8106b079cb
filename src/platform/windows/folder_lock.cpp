// A byte-range lock, which the handle holds until it is closed or the process ends. Other processes of
// any user, and other machines that reach the folder through a file server, see it.
#include "platform/folder_lock.h"

#include <windows.h>

#include <string>
#include <utility>

namespace vok {
namespace {

HANDLE gLockFile = INVALID_HANDLE_VALUE;

}  // namespace

FolderLock LockFolder(int instance) {
  const std::string name(kFolderLockFile);
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FolderLock::kCannotOpen;
  const auto byte = static_cast<std::uint64_t>(LockedByte(instance));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(byte);
  at.OffsetHigh = static_cast<DWORD>(byte >> 32);
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    gLockFile = file;
    return FolderLock::kTaken;
  }
  const DWORD error = GetLastError();
  CloseHandle(file);
  return error == ERROR_LOCK_VIOLATION ? FolderLock::kInUse : FolderLock::kCannotLock;
}

void UnlockFolder() {
  if (gLockFile != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(gLockFile, INVALID_HANDLE_VALUE));
}

}  // namespace vok
