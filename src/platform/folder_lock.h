// One process at a time for each working folder and instance, whichever program it runs and however the
// folder's name is spelled.
//
// Both programs lock the same byte of one file in the folder, so the lock belongs to the folder itself,
// not to any of its names:
//
//   vok.lock, empty:  | 0 ... 2^40-1: never locked | 2^40: no -A | 2^40+1: -A0 | 2^40+2: -A1 | ...
//
// Windows locks bytes against reading and writing too, so the locked bytes lie far past any content, where
// they are in the way of nobody who reads or writes the file. Under Wine a Windows lock is a POSIX lock on
// the file that a Linux process sees, and a file system shared between machines may pass such locks on.
#pragma once

#include <cstdint>
#include <string_view>

namespace vok {

inline constexpr std::string_view kFolderLockFile = "vok.lock";

constexpr std::int64_t LockedByte(int instance) {
  return (std::int64_t{1} << 40) + 1 + std::int64_t{instance};
}

enum class FolderLock {
  kTaken,
  kInUse,       ///< another process holds the byte
  kCannotOpen,  ///< the lock file cannot be opened for writing, or created
  kCannotLock,  ///< the file system locks no files
};

/// Locks the instance's byte of the lock file in the current folder, created if missing, until the process
/// ends, however it ends, or until `UnlockFolder`. The file is never removed, for a process that still
/// held it open would hold a lock that nobody sees.
FolderLock LockFolder(int instance);

void UnlockFolder();

}  // namespace vok
