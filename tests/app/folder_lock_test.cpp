// The Windows program's folder lock, where another process opens, holds, removes or replaces the lock file
// between the lock's calls. The test plays that process from within the calls that the lock makes.
#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <utility>

#include "app/substitute.h"
#include "app/test_folder.h"
#include "platform/lock_file.h"

namespace vok {

void PrintTo(FolderLock lock, std::ostream* out) {
  constexpr const char* kNames[] = {"kTaken", "kInUse",  "kCannotOpen", "kCannotLock", "kNameTooLong",
                                    "kLink",  "kFolder", "kPipe",       "kDevice"};
  *out << kNames[static_cast<int>(lock)];
}

namespace test {
namespace {

constexpr const char* kName = "vok.ini";
constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenLockFile(const TestFolder& folder) {
  return CreateFileA((folder / "vok.lock").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kSharing, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

OVERLAPPED AtTheByte() {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(LockedByte(kName));
  at.OffsetHigh = static_cast<DWORD>(LockedByte(kName) >> 32);
  return at;
}

/// Locks the byte of kName through the handle, unless another handle holds it. Windows refuses a byte that
/// another handle holds, also one of the same process.
bool LockTheByte(HANDLE file) {
  OVERLAPPED at = AtTheByte();
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

/// Whether the handle can lock the byte of kName, which it then lets go at once.
bool CanLock(HANDLE file) {
  if (!LockTheByte(file)) return false;
  OVERLAPPED at = AtTheByte();
  UnlockFileEx(file, 0, 1, 0, &at);
  return true;
}

/// Whether a process that opens the file at the lock file's name now finds the byte of kName held.
bool IsHeldAtName(const TestFolder& folder) {
  const HANDLE at_name = OpenLockFile(folder);
  if (at_name == INVALID_HANDLE_VALUE) return false;
  const bool held = !CanLock(at_name);
  CloseHandle(at_name);
  return held;
}

TEST(FolderLock, AProcessThatOpenedTheLockFileFindsItGoneFromTheNameOnceItsMakerTakesItAway) {
  const TestFolder folder;
  ASSERT_EQ(LockFolder(folder.path(), kName, MadeLockFile::kRemoved), FolderLock::kTaken);
  const HANDLE opener = OpenLockFile(folder);
  ASSERT_NE(opener, INVALID_HANDLE_VALUE);
  UnlockFolder();
  // Still at the name, the file would be locked there by the opener, and be gone once the opener closed it.
  EXPECT_EQ(GetFileAttributesA((folder / "vok.lock").c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(opener);
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{});
}

// The system takes no longer name for the lock file, however the folder is named.
TEST(FolderLock, AFolderWhoseLockFileNameIsTooLongIsRefusedAsSuch) {
  const TestFolder folder;
  const std::string deep = folder.path() + '\\' + std::string(MAX_PATH, 'a');
  EXPECT_EQ(LockFolder(deep, kName), FolderLock::kNameTooLong);
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{});
}

/// A process that removes the lock file: it holds all of its bytes until the opener has paused for
/// `kRemovalMs` in all, and then takes the file away.
struct Remover {
  static constexpr DWORD kRemovalMs = 10;
  inline static decltype(&Sleep) real_sleep;
  inline static decltype(&LockFileEx) real_lock;
  inline static const TestFolder* folder;
  inline static HANDLE file = INVALID_HANDLE_VALUE;
  inline static DWORD paused_ms = 0;

  static void Start() {
    file = OpenLockFile(*folder);
    OVERLAPPED at{};
    at.OffsetHigh = static_cast<DWORD>(kFirstLockedByte >> 32);
    ASSERT_TRUE(real_lock(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                          static_cast<DWORD>(kLockedBytes), static_cast<DWORD>(kLockedBytes >> 32), &at));
  }
  static void Finish() {
    lock_file::TakeName(reinterpret_cast<lock_file::Handle>(file), {lock_file::kNoHandle, folder->path()});
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
  }
};

TEST(FolderLock, AStartThatMeetsARemoverWaitsForTheRemovalAndLocksTheNewFile) {
  const TestFolder folder;
  folder.Write("vok.lock", "");
  Remover::folder = &folder;
  Remover::real_sleep = &Sleep;
  Remover::real_lock = &LockFileEx;
  Remover::paused_ms = 0;
  const Substitute lock(&LockFileEx,
                        [](HANDLE file, DWORD flags, DWORD, DWORD low, DWORD high, OVERLAPPED* at) {
                          static bool started = false;
                          if (!std::exchange(started, true)) Remover::Start();
                          return Remover::real_lock(file, flags, 0, low, high, at);
                        });
  const Substitute pause(&Sleep, [](DWORD milliseconds) {
    Remover::real_sleep(milliseconds);
    Remover::paused_ms += milliseconds;
    if (Remover::file != INVALID_HANDLE_VALUE && Remover::paused_ms >= Remover::kRemovalMs) Remover::Finish();
  });
  EXPECT_EQ(LockFolder(folder.path(), kName), FolderLock::kTaken)
      << "after pauses of " << Remover::paused_ms << " ms";
  if (Remover::file != INVALID_HANDLE_VALUE) Remover::Finish();
  // A lock on the removed file would keep nobody out.
  EXPECT_TRUE(IsHeldAtName(folder));
  UnlockFolder();
}

/// A process that creates the lock file between another's look at the name and its creation, and holds the
/// byte of kName if `holds`.
struct Winner {
  inline static decltype(&CreateFileA) real_create;
  inline static HANDLE file = INVALID_HANDLE_VALUE;
  inline static bool holds;
};

TEST(FolderLock, AStartThatLosesTheRaceToCreateTheLockFileLocksTheWinnersFileOrMeetsItsLock) {
  const TestFolder folder;
  Winner::real_create = &CreateFileA;
  const Substitute create(
      &CreateFileA, [](const char* name, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                       DWORD disposition, DWORD flags, HANDLE model) {
        if (disposition != OPEN_EXISTING && Winner::file == INVALID_HANDLE_VALUE) {
          Winner::file = Winner::real_create(name, GENERIC_READ | GENERIC_WRITE, kSharing, nullptr,
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
          if (Winner::holds && !LockTheByte(Winner::file)) ADD_FAILURE() << "the winner cannot lock its file";
        }
        return Winner::real_create(name, access, sharing, security, disposition, flags, model);
      });
  for (const bool holds : {false, true}) {
    SCOPED_TRACE(holds ? "the winner holds the byte" : "the winner holds nothing yet");
    Winner::holds = holds;
    const FolderLock lock = LockFolder(folder.path(), kName, MadeLockFile::kRemoved);
    ASSERT_NE(Winner::file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lock, holds ? FolderLock::kInUse : FolderLock::kTaken);
    // The byte is the loser's, in the file that the winner made, and that file stays once the loser goes.
    if (!holds) {
      EXPECT_FALSE(CanLock(Winner::file));
    }
    UnlockFolder();
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"vok.lock"});
    CloseHandle(std::exchange(Winner::file, INVALID_HANDLE_VALUE));
    DeleteFileA((folder / "vok.lock").c_str());
  }
}

/// What the test puts at the lock file's name once the lock has looked at it, and before it opens it.
std::string gReplacement;
decltype(&CreateFileA) gRealCreateFile;
const TestFolder* gFolder;

TEST(FolderLock, WhatReplacesThePlainFileBeforeItIsOpenedIsRefused) {
  const TestFolder folder, elsewhere(" elsewhere");
  const ShellAtEnd removal(folder, "rm -f vok.lock");
  folder.Write("vok.lock", "");
  elsewhere.Write("kept.txt", "kept");
  const std::string there = "'../" + elsewhere.path().substr(elsewhere.path().rfind('\\') + 1) + "/kept.txt'";
  const struct {
    std::string make;
    FolderLock refusal;
  } cases[] = {
      {"ln -s " + there + " vok.lock", FolderLock::kLink},
      {"mkfifo vok.lock", FolderLock::kPipe},
  };
  gFolder = &folder;
  gRealCreateFile = &CreateFileA;
  const Substitute open(
      &CreateFileA, [](const char* name, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                       DWORD disposition, DWORD flags, HANDLE model) {
        if (access & GENERIC_WRITE && std::string_view(name).ends_with("vok.lock") && !gReplacement.empty())
          gFolder->RunShell("rm vok.lock && " + std::exchange(gReplacement, ""));
        return gRealCreateFile(name, access, sharing, security, disposition, flags, model);
      });
  for (const auto& [make, refusal] : cases) {
    folder.RunShell("rm -f vok.lock && touch vok.lock");
    gReplacement = make;
    EXPECT_EQ(LockFolder(folder.path(), kName), refusal) << make;
    EXPECT_EQ(gReplacement, "") << make;
    UnlockFolder();
    EXPECT_EQ(elsewhere.Read("kept.txt"), "kept") << make;
  }
}

}  // namespace
}  // namespace test
}  // namespace vok
