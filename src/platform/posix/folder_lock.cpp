// An open file description's lock, which the descriptor holds until it is closed, and which no other
// descriptor of this process can drop. It excludes every other lock of the byte: a Wine process's, which
// the Wine server holds as a lock of its own process, and one that a file server holds for another machine.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace vok {
namespace {

int gLockFile = -1;

}  // namespace

FolderLock LockFolder(int instance) {
  const std::string name(kFolderLockFile);
  // A terminal at the name must not become this process's controlling terminal.
  const int file = open(name.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (file < 0) return FolderLock::kCannotOpen;
  flock byte{};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = LockedByte(instance);
  byte.l_len = 1;
  if (fcntl(file, F_OFD_SETLK, &byte) == 0) {
    gLockFile = file;
    return FolderLock::kTaken;
  }
  const bool held = errno == EAGAIN || errno == EACCES;
  close(file);
  return held ? FolderLock::kInUse : FolderLock::kCannotLock;
}

void UnlockFolder() {
  if (gLockFile >= 0) close(std::exchange(gLockFile, -1));
}

}  // namespace vok
