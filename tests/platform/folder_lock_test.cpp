// The lock on a settings file's byte, where another process may remove the lock file, or put something else
// at its name, at any moment. The test plays that process just before the code's locks, openings and
// closings, through the C library's calls, which it replaces.
#include "platform/folder_lock.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/work_folder.h"

namespace {

/// Each runs once, just before one of the next locks that the code under test asks for, in turn.
std::deque<std::function<void()>> before_locks;
/// Runs once, just before the code opens a lock file that is there, or creates one.
std::function<void()> before_opening, before_creating;
/// Runs once, just after the code has closed the file of this identity.
std::function<void()> after_closing;
struct stat closing {};
/// Whether the code has held a descriptor of anything but a plain file or a folder.
bool opened_other = false;

/// The test's own calls, made in a step, are not the code's.
bool in_step = false;

void Step(std::function<void()>& step) {
  if (!step || in_step) return;
  const std::function<void()> run = std::move(step);
  step = nullptr;
  in_step = true;
  run();
  in_step = false;
}

template <class Function>
Function Real(const char* symbol) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" int fcntl(int file, int command, ...) {
  static const auto real = Real<int (*)(int, int, ...)>("fcntl");
  va_list rest;
  va_start(rest, command);
  void* const argument = va_arg(rest, void*);
  va_end(rest);
  if (command == F_OFD_SETLK && !before_locks.empty() && !in_step) {
    std::function<void()> step = std::move(before_locks.front());
    before_locks.pop_front();
    Step(step);
  }
  return real(file, command, argument);
}

extern "C" int openat(int folder, const char* name, int flags, ...) {
  static const auto real = Real<int (*)(int, const char*, int, ...)>("openat");
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = flags & O_CREAT ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  if (!in_step) Step(flags & O_CREAT ? before_creating : before_opening);
  const int file = real(folder, name, flags, mode);
  struct stat opened {};
  if (!in_step && file >= 0 && fstat(file, &opened) == 0 && !S_ISREG(opened.st_mode) &&
      !S_ISDIR(opened.st_mode))
    opened_other = true;
  return file;
}

extern "C" int close(int file) {
  static const auto real = Real<int (*)(int)>("close");
  struct stat status {};
  const bool closing_it = after_closing && !in_step && fstat(file, &status) == 0 &&
                          status.st_dev == closing.st_dev && status.st_ino == closing.st_ino;
  const int result = real(file);
  if (closing_it) Step(after_closing);
  return result;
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

  /// Whether its file is the one that stands at the name now.
  bool IsAtName() const {
    struct stat opened {
    }, named{};
    return fstat(file_, &opened) == 0 && lstat("vok.lock", &named) == 0 && opened.st_ino == named.st_ino;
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

// A process that removes the file it made holds all of its bytes for a moment; a start that meets it waits
// that moment out, as long as a removal may take, rather than take the file for another process's.
TEST(FolderLock, AStartWaitsOutARemoverThatHoldsEveryByteForAMoment) {
  const WorkFolder folder;
  std::optional<OtherProcess> remover;
  remover.emplace();
  std::chrono::steady_clock::time_point removal_began;
  before_locks = {[&] {
                    ASSERT_TRUE(remover->Lock(kFirstLockedByte, kLockedBytes));
                    removal_began = std::chrono::steady_clock::now();
                  },
                  [&] {
                    // A removal that takes ten milliseconds is still under way before then.
                    if (std::chrono::steady_clock::now() - removal_began < std::chrono::milliseconds(10))
                      return;
                    std::filesystem::remove("vok.lock");
                    remover.reset();
                  }};
  EXPECT_EQ(LockFolder("", kName), FolderLock::kTaken);
  EXPECT_FALSE(remover.has_value()) << "the start did not wait for the removal";
  before_locks.clear();
  UnlockFolder();
}

// The process that made the file removes it only while it is the file at the name, and takes the name away
// before it closes the file: another process that opens the file by its name meanwhile, or made a new one
// there, keeps what it locked.
TEST(FolderLock, TheRemovalOfALockFileLeavesEveryOtherProcessItsLock) {
  const WorkFolder folder;
  const std::int64_t others_byte = LockedByte("vok0001.ini");
  {
    SCOPED_TRACE("a new file made at the name before the removal");
    ASSERT_EQ(LockFolder("", kName, MadeLockFile::kRemoved), FolderLock::kTaken);
    std::optional<OtherProcess> maker;
    before_locks = {[&] {
      std::filesystem::remove("vok.lock");
      maker.emplace();
      ASSERT_TRUE(maker->Lock(others_byte, 1));
    }};
    UnlockFolder();
    ASSERT_TRUE(maker.has_value());
    EXPECT_TRUE(maker->IsAtName());
    before_locks.clear();
  }
  std::filesystem::remove("vok.lock");
  {
    SCOPED_TRACE("the file opened by its name as the removal closes it");
    ASSERT_EQ(LockFolder("", kName, MadeLockFile::kRemoved), FolderLock::kTaken);
    ASSERT_EQ(lstat("vok.lock", &closing), 0);
    std::optional<OtherProcess> opener;
    after_closing = [&] {
      opener.emplace();
      ASSERT_TRUE(opener->Lock(others_byte, 1));
    };
    UnlockFolder();
    after_closing = nullptr;
    ASSERT_TRUE(opener.has_value());
    EXPECT_TRUE(opener->IsAtName());
  }
}

// Two processes that find no lock file both create it; the one that comes second opens what the first made.
TEST(FolderLock, TheLoserOfTheRaceToCreateTheLockFileOpensTheWinnersFile) {
  const WorkFolder folder;
  std::optional<OtherProcess> winner;
  before_creating = [&] {
    winner.emplace();
    ASSERT_TRUE(winner->Lock(LockedByte("vok0001.ini"), 1));
  };
  ASSERT_EQ(LockFolder("", kName, MadeLockFile::kRemoved), FolderLock::kTaken);
  before_creating = nullptr;
  EXPECT_TRUE(IsHeld());
  UnlockFolder();
  EXPECT_TRUE(winner->IsAtName()) << "the loser removed the winner's file";
}

// Whatever takes the name between the look at it and the opening is neither followed nor locked.
TEST(FolderLock, WhatTakesTheNameBetweenTheLookAndTheOpeningIsRefused) {
  const WorkFolder folder;
  std::filesystem::create_directory("elsewhere");
  ASSERT_EQ(mkfifo("elsewhere/pipe", 0666), 0);
  const struct {
    const char* what;
    std::function<void()> put;
    FolderLock refusal;
  } kCases[] = {
      {"a pipe", [] { ASSERT_EQ(mkfifo("vok.lock", 0666), 0); }, FolderLock::kPipe},
      {"a link to a pipe", [] { std::filesystem::create_symlink("elsewhere/pipe", "vok.lock"); },
       FolderLock::kLink},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("vok.lock");
    OtherProcess{};
    opened_other = false;
    before_opening = [&] {
      std::filesystem::remove("vok.lock");
      c.put();
    };
    EXPECT_EQ(LockFolder("", kName), c.refusal);
    before_opening = nullptr;
    if (c.refusal == FolderLock::kLink) {
      EXPECT_FALSE(opened_other) << "the link was followed";
    }
    UnlockFolder();
  }
}

/// What the lock gives for each name in a child process that cannot write the lock file: as root, one that
/// has become nobody; as anyone else, one whose file has been made read-only.
std::vector<FolderLock> LocksOfAReader(const std::vector<std::string>& names) {
  std::filesystem::permissions(".", std::filesystem::perms::all);
  std::filesystem::permissions("vok.lock", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  std::vector<FolderLock> locks;
  for (const std::string& name : names) {
    const pid_t child = fork();
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
      _exit(static_cast<int>(LockFolder("", name)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    locks.push_back(WIFEXITED(status) ? static_cast<FolderLock>(WEXITSTATUS(status)) : FolderLock::kTaken);
  }
  return locks;
}

// Where the lock file can only be read, another process's lock is still seen: a test of one number must not
// pass it. Where none holds the byte, the lock cannot be had.
TEST(FolderLock, AFileThatCanOnlyBeReadStillTellsWhetherAnotherProcessHoldsTheByte) {
  const WorkFolder folder;
  OtherProcess holder;
  ASSERT_TRUE(holder.Lock(LockedByte(kName), 1));
  EXPECT_EQ(LocksOfAReader({kName, "vok0001.ini"}),
            (std::vector<FolderLock>{FolderLock::kInUse, FolderLock::kCannotOpen}));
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
