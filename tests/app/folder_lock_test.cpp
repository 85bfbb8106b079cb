// The Windows program's folder lock, where another process opens, holds, removes or replaces the lock file
// between the lock's calls. The test plays that process from within the calls that the lock makes.
#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>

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

std::set<std::string> NamesIn(const TestFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.insert(entry.path().filename().string());
  return names;
}

HANDLE OpenLockFile(const TestFolder& folder) {
  return CreateFileA((folder / "vok.lock").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kSharing, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  UnlockFolder();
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
