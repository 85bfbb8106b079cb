// Each instance locks one byte of the folder itself, so no lock file is left behind and the folder need not
// be writable. A folder takes only read locks, which do not exclude each other; so a process takes its own
// and then asks whether there is a second. Two that do so at the same moment both step back and try again.
#include "terminal/folder_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "driver/run_settings.h"
#include "platform/clock.h"

namespace vok {
namespace {

constexpr int kAttempts = 4;
constexpr unsigned kLongestPauseMilliseconds = 20;

flock InstanceByte(int instance, short type) {
  flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = off_t{instance} - kNoInstance;
  range.l_len = 1;
  return range;
}

FolderLock TryLock(int instance) {
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return FolderLock::kUnavailable;

  flock ours = InstanceByte(instance, F_RDLCK), other = InstanceByte(instance, F_WRLCK);
  const bool asked = fcntl(folder, F_OFD_SETLK, &ours) == 0 && fcntl(folder, F_OFD_GETLK, &other) == 0;
  if (asked && other.l_type == F_UNLCK) return FolderLock::kTaken;  // the open folder holds the lock
  close(folder);
  return asked ? FolderLock::kHeldByAnother : FolderLock::kUnavailable;
}

}  // namespace

FolderLock LockFolder(int instance) {
  for (int attempt = 1;; ++attempt) {
    const FolderLock lock = TryLock(instance);
    if (lock != FolderLock::kHeldByAnother || attempt == kAttempts) return lock;
    SleepMilliseconds(std::random_device()() % kLongestPauseMilliseconds);
  }
}

}  // namespace vok
