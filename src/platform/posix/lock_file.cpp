// The lock file on Linux, opened from its folder's own descriptor, so that the folder is the one that the
// kernel finds for its name, through links and `..` alike, and a name of any length serves.
//
// The lock is an open file description's, which the descriptor holds until it is closed and which no other
// descriptor of this process can drop. It excludes every other lock of the byte: a Wine process's, which
// the Wine server holds as a lock of its own process, and one that a file server holds for another machine.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/lock_file.h"

namespace vok::lock_file {
namespace {

constexpr char kName[] = "vok.lock";
static_assert(kFolderLockFile == kName);

int Descriptor(Handle handle) { return static_cast<int>(handle); }

/// What stands at the name, if it is anything but a plain file.
FolderLock Refusal(mode_t mode) {
  if (S_ISLNK(mode)) return FolderLock::kLink;
  if (S_ISDIR(mode)) return FolderLock::kFolder;
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FolderLock::kPipe;
  return S_ISREG(mode) ? FolderLock::kTaken : FolderLock::kDevice;
}

/// A removed file's number may come again at once, for whatever is made next at the name; its kind tells.
bool IsSame(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino &&
         (one.st_mode & S_IFMT) == (other.st_mode & S_IFMT);
}

}  // namespace

FolderLock OpenFolder(const std::string& name, Folder& folder) {
  const int descriptor = open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno == ENAMETOOLONG ? FolderLock::kNameTooLong : FolderLock::kCannotOpen;
  folder = {descriptor, name};
  return FolderLock::kTaken;
}

void CloseFolder(Folder& folder) {
  if (folder.handle != kNoHandle) close(Descriptor(folder.handle));
  folder.handle = kNoHandle;
}

Opened Open(const Folder& folder, Access access) {
  const int at = Descriptor(folder.handle);
  struct stat named {};
  if (fstatat(at, kName, &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || access == Access::kRead) return {};
    // Exclusive creation follows no link, not even one that leads nowhere. One that loses the race to
    // another process opens what that one made.
    const int file = openat(at, kName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file >= 0) return {.file = file, .made = true};
    return {.again = errno == EEXIST};
  }
  if (const FolderLock refusal = Refusal(named.st_mode); refusal != FolderLock::kTaken)
    return {.refusal = refusal};
  // What stands at the name may change after the look: a link is not followed, a pipe does not hold up the
  // opening, and what was opened is taken only if it is what was looked at.
  const int mode = access == Access::kWrite ? O_RDWR : O_RDONLY;
  const int file = openat(at, kName, mode | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    if (errno == ELOOP) return {.refusal = FolderLock::kLink};
    return {.again = errno == ENOENT};
  }
  struct stat opened {};
  if (fstat(file, &opened) == 0 && IsSame(opened, named)) return {.file = file};
  close(file);
  return {.again = true};
}

Locked Lock(Handle file, Access access, std::int64_t start, std::int64_t length) {
  flock bytes{};
  bytes.l_type = F_WRLCK;
  bytes.l_whence = SEEK_SET;
  bytes.l_start = start;
  bytes.l_len = length;
  // A question needs no right to write: it only says which lock would stand in the way.
  if (fcntl(Descriptor(file), access == Access::kWrite ? F_OFD_SETLK : F_OFD_GETLK, &bytes) != 0)
    return errno == EAGAIN || errno == EACCES ? Locked::kHeld : Locked::kFailed;
  return access == Access::kRead && bytes.l_type != F_UNLCK ? Locked::kHeld : Locked::kTaken;
}

void Unlock(Handle file, std::int64_t start, std::int64_t length) {
  flock bytes{};
  bytes.l_type = F_UNLCK;
  bytes.l_whence = SEEK_SET;
  bytes.l_start = start;
  bytes.l_len = length;
  fcntl(Descriptor(file), F_OFD_SETLK, &bytes);
}

bool IsAtName(Handle file, const Folder& folder) {
  struct stat opened {
  }, named{};
  return fstat(Descriptor(file), &opened) == 0 &&
         fstatat(Descriptor(folder.handle), kName, &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSame(opened, named);
}

void TakeName(Handle, const Folder& folder) { unlinkat(Descriptor(folder.handle), kName, 0); }

void Close(Handle file) { close(Descriptor(file)); }

void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

}  // namespace vok::lock_file
