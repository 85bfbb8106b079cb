// The lock on a settings file's byte, where another process may remove the lock file at any moment. The
// test plays that process in the moment before each lock.
#include "platform/folder_lock.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>

#include "support/work_folder.h"

namespace {

/// Each runs once, just before one of the next locks that the code under test asks for, in turn.
std::deque<std::function<void()>> before_locks;

}  // namespace

extern "C" int fcntl(int file, int command, ...) {
  static const auto real = reinterpret_cast<int (*)(int, int, ...)>(dlsym(RTLD_NEXT, "fcntl"));
  va_list rest;
  va_start(rest, command);
  void* const argument = va_arg(rest, void*);
  va_end(rest);
  // The test's own locks, taken in a step, are not the code's.
  static bool in_step = false;
  if (command == F_OFD_SETLK && !before_locks.empty() && !in_step) {
    const std::function<void()> step = std::move(before_locks.front());
    before_locks.pop_front();
    in_step = true;
    step();
    in_step = false;
  }
  return real(file, command, argument);
}

namespace vok::test {
namespace {

constexpr const char* kName = "vok.ini";

/// An open file description of whatever stands at the name of the lock file, as another process has one.
class OtherProcess {
 public:
  OtherProcess() : file_(open("vok.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {}
  ~OtherProcess() { close(file_); }

  bool Lock(std::int64_t start, std::int64_t length) {
    flock bytes{};
    bytes.l_type = F_WRLCK;
    bytes.l_whence = SEEK_SET;
    bytes.l_start = start;
    bytes.l_len = length;
    return fcntl(file_, F_OFD_SETLK, &bytes) == 0;
  }

 private:
  int file_;
};

/// Whether a process that came now would find the settings file's byte held.
bool IsHeld() { return !OtherProcess().Lock(LockedByte(kName), 1); }

TEST(FolderLock, IsTakenAgainOnTheFileThatStandsAtTheNameWhenTheOneOpenedIsRemovedBeforeTheLock) {
  const WorkFolder folder;
  before_locks = {[] { std::filesystem::remove("vok.lock"); }};
  ASSERT_EQ(LockFolder("", kName), FolderLock::kTaken);
  EXPECT_TRUE(IsHeld());
  UnlockFolder();
  EXPECT_FALSE(IsHeld());
}

// A process that removes the file it made holds all of its bytes for a moment first.
TEST(FolderLock, IsTakenOnANewFileWhenTheOneOpenedIsHeldByItsRemover) {
  const WorkFolder folder;
  std::optional<OtherProcess> remover;
  remover.emplace();
  before_locks = {[&] { ASSERT_TRUE(remover->Lock(kFirstLockedByte, kLockedBytes)); },
                  [&] {
                    std::filesystem::remove("vok.lock");
                    remover.reset();
                  }};
  ASSERT_EQ(LockFolder("", kName), FolderLock::kTaken);
  EXPECT_TRUE(before_locks.empty());
  EXPECT_TRUE(IsHeld());
  UnlockFolder();
}

TEST(FolderLock, ALockFileGoesOnlyWithTheProcessThatMadeItAndOnlyWhenNoOtherHoldsIt) {
  const WorkFolder folder;
  ASSERT_EQ(LockFolder("", kName, MadeLockFile::kRemoved), FolderLock::kTaken);
  UnlockFolder();
  EXPECT_FALSE(std::filesystem::exists("vok.lock"));

  ASSERT_EQ(LockFolder("", kName, MadeLockFile::kRemoved), FolderLock::kTaken);
  {
    OtherProcess other;
    ASSERT_TRUE(other.Lock(LockedByte("vok0001.ini"), 1));
    UnlockFolder();
  }
  EXPECT_TRUE(std::filesystem::exists("vok.lock"));

  ASSERT_EQ(LockFolder("", kName, MadeLockFile::kRemoved), FolderLock::kTaken);
  UnlockFolder();
  EXPECT_TRUE(std::filesystem::exists("vok.lock")) << "made by another";
}

TEST(FolderLock, OneByteStandsForEachNameWhateverTheCaseOfItsLetters) {
  EXPECT_EQ(LockedByte("VOK.INI"), LockedByte("vok.ini"));
  EXPECT_NE(LockedByte("vok0001.ini"), LockedByte("vok.ini"));
  for (const char* name : {"", "vok.ini", "\xFF\xFF"}) {
    EXPECT_GE(LockedByte(name), kFirstLockedByte) << name;
    EXPECT_LT(LockedByte(name), kFirstLockedByte + kLockedBytes) << name;
  }
}

}  // namespace
}  // namespace vok::test
