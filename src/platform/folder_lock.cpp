// How the folder lock is taken and let go, alike for both programs, over the few calls of each system.
//
// A lock is worth something only on the file that stands at the name: one taken on a file that another
// process removed in the meantime keeps nobody out. So every lock is followed by a look at the name, and a
// process that removes the file holds all of its bytes while it does so:
//
//   opener:   open ── lock byte ── look at name ── (name leads elsewhere: open anew)
//   remover:          lock all ── look at name ── take the name ── close
//
// An opener that meets the remover's lock waits longer than a removal lasts and tries once more: by then
// the name leads to a new file, or to none, and the look sends it back to the opening.
#include "platform/folder_lock.h"

#include <optional>

#include "platform/lock_file.h"

namespace vok {
namespace {

using namespace lock_file;

/// Each try but the last found the file removed between its opening and its lock.
constexpr int kMostTries = 50;
/// Longer than a removal holds all of the bytes, from its lock to its close.
constexpr std::chrono::milliseconds kRemovalTime{20};
/// A name that is taken but holds no file on so many looks in a row is a link that leads nowhere.
constexpr int kLooksAtNothing = 3;

struct HeldLock {
  Folder folder;
  Handle file;
  std::int64_t byte;
  bool remove;  ///< the lock file was made by this lock, and is to go with it
};
std::optional<HeldLock> gLock;

/// Locks the byte in the lock file of the open folder; or, where the file can only be read, asks whether
/// another process holds it.
FolderLock LockIn(const Folder& folder, std::int64_t byte, MadeLockFile made) {
  Access access = Access::kWrite;
  for (int tries = 1, looks_at_nothing = 0; tries <= kMostTries; ++tries) {
    const Opened opened = Open(folder, access);
    looks_at_nothing = opened.nothing ? looks_at_nothing + 1 : 0;
    if (looks_at_nothing == kLooksAtNothing) return FolderLock::kLink;
    if (opened.again) continue;
    if (opened.file == kNoHandle) {
      if (opened.refusal != FolderLock::kCannotOpen || access == Access::kRead) return opened.refusal;
      access = Access::kRead;
      continue;
    }
    Locked locked = Lock(opened.file, access, byte, 1);
    if (locked == Locked::kHeld) {
      // Perhaps by a process that is removing the file.
      Pause(kRemovalTime);
      locked = Lock(opened.file, access, byte, 1);
    }
    const bool at_name = IsAtName(opened.file, folder);
    if (at_name && locked == Locked::kTaken && access == Access::kWrite) {
      gLock = HeldLock{folder, opened.file, byte, opened.made && made == MadeLockFile::kRemoved};
      return FolderLock::kTaken;
    }
    Close(opened.file);
    if (!at_name) continue;
    if (locked == Locked::kHeld) return FolderLock::kInUse;
    return access == Access::kRead ? FolderLock::kCannotOpen : FolderLock::kCannotLock;
  }
  return FolderLock::kCannotOpen;
}

}  // namespace

FolderLock LockFolder(const std::string& folder_name, std::string_view name, MadeLockFile made) {
  UnlockFolder();
  Folder folder;
  if (const FolderLock refusal = OpenFolder(folder_name.empty() ? "." : folder_name, folder);
      refusal != FolderLock::kTaken)
    return refusal;
  const FolderLock lock = LockIn(folder, LockedByte(name), made);
  if (lock != FolderLock::kTaken) CloseFolder(folder);
  return lock;
}

void UnlockFolder() {
  if (!gLock) return;
  HeldLock& held = *gLock;
  // Windows never lets one handle's locks overlap, so the byte is let go first; a process that takes it
  // meanwhile keeps the file. The name goes before the close: closed first, the file could be opened and
  // locked by its name once more, and then lose it.
  if (held.remove) {
    Unlock(held.file, held.byte, 1);
    if (Lock(held.file, Access::kWrite, kFirstLockedByte, kLockedBytes) == Locked::kTaken &&
        IsAtName(held.file, held.folder))
      TakeName(held.file, held.folder);
  }
  Close(held.file);
  CloseFolder(held.folder);
  gLock.reset();
}

}  // namespace vok
