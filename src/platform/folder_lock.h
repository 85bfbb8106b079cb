// One process at a time for each settings file, whichever program runs it and by whichever names it is
// reached.
//
// Both programs lock one byte of one file in the folder that holds the settings file, so the lock belongs to
// the folder itself, not to any of its names, and the byte stands for the settings file's own name there:
//
//   vok.lock, empty:  | 0 ... 2^40-1: never locked | 2^40 ... 2^41-1: one byte for each settings file |
//
// A name's byte is 2^40 plus a hash of its letters in lower case, so "vok.ini" and "VOK.INI" have one byte
// and two settings files of the folder share one only where their hashes meet, about once in 2^40 pairs.
// Windows locks bytes against reading and writing too, so the locked bytes lie far past any content, where
// they are in the way of nobody who reads or writes the file. Under Wine a Windows lock is a POSIX lock on
// the file that a Linux process sees, and a file system shared between machines may pass such locks on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vok {

inline constexpr std::string_view kFolderLockFile = "vok.lock";

inline constexpr std::int64_t kFirstLockedByte = std::int64_t{1} << 40, kLockedBytes = std::int64_t{1} << 40;

/// The byte of a settings file's last name, whose letters are folded to lower case first.
constexpr std::int64_t LockedByte(std::string_view name) {
  std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a
  for (char letter : name) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    hash = (hash ^ static_cast<unsigned char>(letter)) * 0x100000001B3;
  }
  return kFirstLockedByte + static_cast<std::int64_t>(hash % static_cast<std::uint64_t>(kLockedBytes));
}

enum class FolderLock {
  kTaken,
  kInUse,        ///< another process holds the byte
  kCannotOpen,   ///< the lock file cannot be opened for writing, or created
  kCannotLock,   ///< the file system locks no files
  kNameTooLong,  ///< the folder's name is longer than the system takes
  kLink,         ///< something other than a plain file stands at the lock file's name, and is left alone
  kFolder,
  kPipe,
  kDevice,
};

/// What becomes of a lock file that the lock created, once the lock is let go.
enum class MadeLockFile { kKept, kRemoved };

/// Locks the byte of `name` in the lock file of `folder`, created if missing, until the process ends, however
/// it ends, or until `UnlockFolder`. The folder is the one that the system opens by its name, through every
/// link and `..`. No link is followed to the lock file, and no file is created anywhere but at its name. A
/// lock file that another process removes while this one opens it is opened anew. Where the lock file
/// cannot be opened for writing, it is still asked whether another process holds the byte: kInUse if so.
FolderLock LockFolder(const std::string& folder, std::string_view name,
                      MadeLockFile made = MadeLockFile::kKept);

/// Lets the lock go. A lock file that the lock created, to be removed, goes too, unless another process holds
/// a byte of it; one that opens it meanwhile finds it gone, and creates it anew.
void UnlockFolder();

}  // namespace vok
