// The lock file, as the real program finds it: what it refuses to lock, what it leaves behind, and what it
// keeps out where nothing but the lock can.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/program.h"

namespace vok::test {
namespace {

/// Runs the shell's commands, in the folder and in a mount namespace of their own, where `wine` starts the
/// programs under another Wine: another prefix and another server, so that no mutex or window joins them
/// with this one's, while the locks on files are the system's, which both see. The script can find "vok.exe"
/// in the folder.
void RunBesideWine(const TestFolder& folder, const std::string& commands) {
  Install(folder);
  folder.Write("beside.sh", commands + '\n');
  folder.RunShell(
      "export WINEPREFIX=\"$(cd ../.. && pwd)/second wine\"\n"
      "[ -d \"$WINEPREFIX\" ] || wine wineboot >/dev/null 2>&1\n"
      // A server outside the namespace, as that of the prefix's making or of an earlier run, is to end first.
      "wineserver -k; wineserver -w\n"
      "unshare -m sh -e beside.sh\nstatus=$?\nwineserver -k; wineserver -w\ntest $status = 0");
}

// The folder of a route to the settings file has been removed: the start says that it is not there, which is
// what the user has to make, and makes nothing.
TEST(LockFile, TheFolderOfARouteThatIsNotThereIsSaidSo) {
  const TestFolder folder;
  folder.WriteSettings("prime.ini=S\\real.ini\n");
  Program program(folder);
  std::string refusal;
  ASSERT_NO_THROW(refusal = program.CloseMessageBox());
  EXPECT_EQ(refusal, "Cannot lock the folder \"" + folder / "S" + "\": it is not there.");
  EXPECT_EQ(program.WaitForExitCode(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "S"));
}

TEST(LockFile, WhatIsNoPlainFileIsRefusedAndLeftAsItWas) {
  const TestFolder folder, elsewhere(" elsewhere");
  folder.WriteSettings("");
  elsewhere.Write("kept.txt", "kept");
  const std::string there = "'../" + elsewhere.path().substr(elsewhere.path().rfind('\\') + 1) + '/';
  const struct {
    std::string make;
    const char* kind;
  } cases[] = {
      {"ln -s " + there + "made.txt' vok.lock", "a link"},
      {"ln -s " + there + "kept.txt' vok.lock", "a link"},
      {"mkdir vok.lock", "a folder"},
      {"mkfifo vok.lock", "a pipe"},
      {"mknod vok.lock c 1 3", "a device"},
  };
  const ShellAtEnd removal(folder, "rm -fd vok.lock");
  for (const auto& [make, kind] : cases) {
    folder.RunShell("rm -fd vok.lock && " + make);
    // Even a test of one number, which goes on where it cannot lock.
    Program program(folder, "1000003");
    std::string refusal;
    // One that went through would answer, and show nothing.
    ASSERT_NO_THROW(refusal = program.CloseMessageBox()) << make;
    EXPECT_EQ(refusal,
              "Cannot lock the folder \"" + folder.path() + "\": vok.lock is " + kind + ": remove it.")
        << make;
    EXPECT_EQ(program.WaitForExitCode(), 1u) << make;
    EXPECT_EQ(NamesIn(elsewhere), std::set<std::string>{"kept.txt"}) << make;
    EXPECT_EQ(elsewhere.Read("kept.txt"), "kept") << make;
  }
}

TEST(LockFile, ATestOfOneNumberLeavesNoLockFileBehind) {
  const TestFolder folder;
  Program program(folder, "1000003", Program::kFromScript);
  EXPECT_EQ(program.WaitForExitCode(), 0u);
  EXPECT_EQ(folder.Read("stdout.txt"), "1\r\n");
  // The settings file keeps the window's place, as it did before the lock.
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"readme.txt", "stdout.txt", "vok.exe", "vok.ini"}));
}

// As root, only a file system mounted to be read can deny the writing.
TEST(LockFile, ATestOfOneNumberAnswersInAFolderThatItCannotWrite) {
  const TestFolder folder;
  RunBesideWine(folder,
                "mkdir locked\ncp vok.exe locked/\nmount --bind locked locked\n"
                "mount -o remount,bind,ro locked\ncd locked\ntouch written 2>/dev/null && exit 1\n"
                "wine vok.exe 1000003 >../answer.txt 2>../refusal.txt || echo $? >../exit-code.txt");
  EXPECT_EQ(folder.Read("refusal.txt"), "");
  EXPECT_EQ(folder.Read("exit-code.txt"), "");
  EXPECT_EQ(folder.Read("answer.txt"), "1\r\n");
}

// The folder that prime.ini names is not there, or its name is longer than the system takes: neither its
// lock nor its identity, which names the window, can be had.
TEST(LockFile, ATestOfOneNumberAnswersWhereTheSettingsFilesFolderCannotBeOpened) {
  const TestFolder folder;
  const std::string part(150, 'a');
  folder.RunShell("mkdir -p " + part + '/' + part);
  const ShellAtEnd removal(folder, "rm -r " + part);
  for (const std::string& there : {std::string("missing"), part + '\\' + part}) {
    folder.WriteSettings("prime.ini=" + there + "\\vok.ini\n");
    folder.Write("exit-code.txt", "");
    RunBesideWine(folder, "wine vok.exe 1000003 >answer.txt 2>refusal.txt || echo $? >exit-code.txt");
    EXPECT_EQ(folder.Read("refusal.txt"), "") << there;
    EXPECT_EQ(folder.Read("exit-code.txt"), "") << there;
    EXPECT_EQ(folder.Read("answer.txt"), "1\r\n") << there;
  }
}

/// A folder in `base` whose full name is `length` characters long, named as the shell names it from `base`:
/// in parts that every file system takes.
std::string LongFolder(const TestFolder& base, std::size_t length) {
  std::string name(length - base.path().size() - 1, 'a');
  for (std::size_t at = 100; at + 1 < name.size(); at += 101) name[at] = '/';
  return name;
}

// Where a link to the settings file leads is found whatever the length of the name there, so the link is
// never taken for a file of its own folder, nor is that folder locked. A name that the system cannot take is
// refused as such: the lock file's, or the folder's own.
TEST(LockFile, ALinkIntoAFolderOfALongNameStaysALinkAndLeavesItsOwnFolderAlone) {
  const TestFolder base;
  std::filesystem::create_directory(base / "X");
  const TestFolder linked = base.In("X");
  const std::string too_long = "its name is longer than the system takes.";
  const struct {
    std::size_t folder_length;
    bool refused;
  } cases[] = {
      {MAX_PATH - 10, false},  // a vok.ini of 258 characters, and a lock file of 259 that the system takes
      {MAX_PATH - 4, true},    // a lock file's name too long
      {MAX_PATH + 40, true},   // the folder's own name too long
  };
  const ShellAtEnd removal(base, "rm -rf a* X/vok.ini");
  for (const auto& [length, refused] : cases) {
    const std::string folder = LongFolder(base, length);
    base.RunShell("rm -rf a* X/vok.ini && mkdir -p " + folder + " && printf 'BootDelay=0\\nTrayIcon=0\\n' >" +
                  folder + "/vok.ini && ln -s ../" + folder + "/vok.ini X/vok.ini");
    std::string full_name = base / folder;
    std::ranges::replace(full_name, '/', '\\');
    ASSERT_EQ(full_name.size(), length);
    Program program(linked);
    if (refused) {
      std::string refusal;
      ASSERT_NO_THROW(refusal = program.CloseMessageBox()) << length;
      EXPECT_EQ(refusal, "Cannot lock the folder \"" + full_name + "\": " + too_long) << length;
      EXPECT_EQ(program.WaitForExitCode(), 1u) << length;
    } else {
      EXPECT_EQ(program.Exit(), 0u) << length;
    }
    EXPECT_TRUE(base.IsLink("X/vok.ini")) << length;
    EXPECT_NO_THROW(base.RunShell((refused ? "! test -e " : "test -f ") + folder + "/vok.lock")) << length;
    EXPECT_EQ(NamesIn(linked), (std::set<std::string>{"readme.txt", "stdout.txt", "vok.exe", "vok.ini"}))
        << length;
  }
}

// A lock file that cannot be opened for writing is still asked whether another process holds the byte.
TEST(LockFile, ATestOfOneNumberInAFolderThatItCannotWriteMeetsTheProcessThatWorksIt) {
  const TestFolder folder;
  std::filesystem::create_directory(folder / "work");
  const TestFolder work = folder.In("work");
  work.WriteWork({kEndlessExponent}, "HideIcon=1\n");
  Program first(work);
  work.WaitForText("results.txt", "Bit 1000 /");
  RunBesideWine(folder,
                "mount --bind work work\nmount -o remount,bind,ro work\ncd work\n"
                "touch written 2>/dev/null && exit 1\n"
                "wine vok.exe 97 >../answer.txt 2>../refusal.txt || echo $? >../exit-code.txt");
  EXPECT_EQ(folder.Read("exit-code.txt"), "1\n");
  EXPECT_EQ(folder.Read("refusal.txt"), "The folder \"" + work.path() +
                                            "\" is in use: VOK is already running there on vok.ini, and "
                                            "holds its lock on vok.lock.\n");
  EXPECT_EQ(folder.Read("answer.txt"), "");
  EXPECT_EQ(first.Exit(), 0u);
}

// The mutex of this Wine cannot turn away a process of the other, so only the lock keeps it out.
TEST(LockFile, TheLockKeepsOutAProcessThatTheMutexCannotReach) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent}, "HideIcon=1\n");
  Program first(folder);
  folder.WaitForText("results.txt", "Bit 1000 /");
  RunBesideWine(folder, "timeout 60 wine vok.exe 2>refusal.txt || echo $? >exit-code.txt");
  EXPECT_EQ(folder.Read("exit-code.txt"), "1\n");
  EXPECT_EQ(folder.Read("refusal.txt"),
            "The folder \"" + folder.path() +
                "\" is in use: VOK is already running there on vok.ini, and holds "
                "its lock on vok.lock.\n");
  EXPECT_EQ(first.Exit(), 0u);
}

// Each mount's first folder has the number 2, and under Wine every folder of Z: has one volume serial
// number: the two folders look alike to the mutex, but each has a lock file of its own.
TEST(LockFile, AFolderWhoseLockIsFreeIsWorkedWhateverItsLikeness) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent});
  RunBesideWine(folder,
                "for mount in 1 2; do mkdir m$mount; mount -t tmpfs none m$mount; mkdir m$mount/work; done\n"
                "cp vok.ini in.txt m1/work/\n"
                "wine vok.exe -W '" +
                    folder / "m1\\work" +
                    "' &\n"
                    "until grep -qs 'Bit 1000 /' m1/work/results.txt; do sleep 0.05; done\n"
                    "wine vok.exe -W '" +
                    folder / "m2\\work" +
                    "' 1000003 >answer.txt 2>refusal.txt "
                    "|| echo $? >exit-code.txt");
  EXPECT_EQ(folder.Read("refusal.txt"), "");
  EXPECT_EQ(folder.Read("exit-code.txt"), "");
  EXPECT_EQ(folder.Read("answer.txt"), "1\r\n");
}

}  // namespace
}  // namespace vok::test
