// An open file description's lock, which the descriptor holds until it is closed, and which no other
// descriptor of this process can drop. It excludes every other lock of the byte: a Wine process's, which
// the Wine server holds as a lock of its own process, and one that a file server holds for another machine.
//
// A lock is worth something only on the file that stands at the name: one taken on a file that another
// process removed in the meantime keeps nobody out. So every lock is followed by a look at the name, and a
// process that removes the file holds all of its bytes while it does so.
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace vok {
namespace {

/// Each try but the last found the file removed between its opening and its lock.
constexpr int kMostTries = 50;
/// Longer than a removal holds all of the bytes, from its lock to its close.
constexpr std::chrono::milliseconds kRemovalTime{20};

int gLockFile = -1;
bool gMade = false;
std::string gLockName;

/// What stands at the name, if it is anything but a plain file.
FolderLock Refusal(mode_t mode) {
  if (S_ISLNK(mode)) return FolderLock::kLink;
  if (S_ISDIR(mode)) return FolderLock::kFolder;
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FolderLock::kPipe;
  return S_ISREG(mode) ? FolderLock::kTaken : FolderLock::kDevice;
}

bool IsAtName(int file, const std::string& name) {
  struct stat opened {
  }, named{};
  return fstat(file, &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

bool Lock(int file, std::int64_t start, std::int64_t length) {
  flock bytes{};
  bytes.l_type = F_WRLCK;
  bytes.l_whence = SEEK_SET;
  bytes.l_start = start;
  bytes.l_len = length;
  return fcntl(file, F_OFD_SETLK, &bytes) == 0;
}

bool IsHeld() { return errno == EAGAIN || errno == EACCES; }

/// The plain file at the name, opened to write, or created; or why not. `again` if the name changed while
/// it was opened.
struct Opened {
  int file = -1;
  bool made = false, again = false;
  FolderLock refusal = FolderLock::kCannotOpen;
};

Opened Open(const std::string& name) {
  struct stat named {};
  if (lstat(name.c_str(), &named) != 0) {
    if (errno != ENOENT) return {};
    // Exclusive creation follows no link, not even one that leads nowhere.
    const int file = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0) return {.file = file, .made = true};
    return {.again = errno == EEXIST};
  }
  if (const FolderLock refusal = Refusal(named.st_mode); refusal != FolderLock::kTaken)
    return {.refusal = refusal};
  const int file = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    if (errno == ELOOP) return {.refusal = FolderLock::kLink};
    return {.again = errno == ENOENT};
  }
  struct stat opened {};
  if (fstat(file, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
    return {.file = file};
  close(file);
  return {.again = true};
}

}  // namespace

FolderLock LockFolder(const std::string& folder, std::string_view name) {
  const std::string lock_name = (folder.empty() ? "." : folder) + '/' + std::string(kFolderLockFile);
  const std::int64_t byte = LockedByte(name);
  for (int tries = 1; tries <= kMostTries; ++tries) {
    const Opened opened = Open(lock_name);
    if (opened.again) continue;
    if (opened.file < 0) return opened.refusal;
    bool locked = Lock(opened.file, byte, 1);
    if (!locked && IsHeld()) {
      // Perhaps by a process that is removing the file.
      std::this_thread::sleep_for(kRemovalTime);
      locked = Lock(opened.file, byte, 1);
    }
    const bool held = !locked && IsHeld();
    if (locked && IsAtName(opened.file, lock_name)) {
      gLockFile = opened.file;
      gMade = opened.made;
      gLockName = lock_name;
      return FolderLock::kTaken;
    }
    const bool removed = !IsAtName(opened.file, lock_name);
    close(opened.file);
    if (removed) continue;
    return held ? FolderLock::kInUse : FolderLock::kCannotLock;
  }
  return FolderLock::kCannotOpen;
}

void UnlockFolder(bool remove_if_made) {
  if (gLockFile < 0) return;
  if (remove_if_made && gMade && Lock(gLockFile, kFirstLockedByte, kLockedBytes) &&
      IsAtName(gLockFile, gLockName)) {
    unlink(gLockName.c_str());
  }
  close(std::exchange(gLockFile, -1));
}

}  // namespace vok
