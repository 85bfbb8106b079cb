// The claim on a settings file: where it is taken, and what a process that cannot have it is told. The test
// can make the file system one that locks nothing, through the C library's fcntl, which it replaces.
#include "driver/folder_claim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <functional>
#include <string>

#include "support/work_folder.h"

namespace {

bool locks_nothing = false;

}  // namespace

extern "C" int fcntl(int file, int command, ...) {
  static const auto real = reinterpret_cast<int (*)(int, int, ...)>(dlsym(RTLD_NEXT, "fcntl"));
  va_list rest;
  va_start(rest, command);
  void* const argument = va_arg(rest, void*);
  va_end(rest);
  if (locks_nothing && (command == F_OFD_SETLK || command == F_OFD_GETLK)) {
    errno = ENOLCK;
    return -1;
  }
  return real(file, command, argument);
}

namespace vok::test {
namespace {

std::string Here() { return std::filesystem::current_path().string(); }

// A test of one number saves nothing, so it goes on where no lock can be had; the work does not.
TEST(FolderClaim, OnAFileSystemThatLocksNothingOnlyATestOfOneNumberGoesOn) {
  const WorkFolder folder;
  locks_nothing = true;
  EXPECT_EQ(ClaimSettingsFile("vok.ini", /*one_number=*/true), std::nullopt);
  EXPECT_EQ(ClaimSettingsFile("vok.ini", false),
            "Cannot lock the folder \"" + Here() + "\": its file system locks no files.");
  locks_nothing = false;
  ReleaseSettingsFile();
}

// The lock file lies in the folder that the system opens for the settings file's name, whatever the name's
// text says: through a linked folder and `..`, and through a relative link inside a linked folder.
TEST(FolderClaim, TheLockIsTakenInTheFolderThatTheSystemOpens) {
  const WorkFolder folder;
  std::filesystem::create_directories("W/sub");
  std::filesystem::create_directories("X");
  std::filesystem::create_directory_symlink(Here() + "/W/sub", "X/L");
  std::filesystem::create_symlink("L/../vok.ini", "X/vok.ini");
  std::filesystem::create_symlink("../vok.ini", "W/sub/vok.ini");
  std::filesystem::create_symlink("L/vok.ini", "X/vok0001.ini");
  for (const char* name : {"X/vok.ini", "X/vok0001.ini", "X/L/../vok.ini", "X/L/vok.ini"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(PlaceOf(name).folder, Here() + "/W");
    EXPECT_EQ(PlaceOf(name).name, "vok.ini");
    ASSERT_EQ(ClaimSettingsFile(name, false), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file("W/vok.lock"));
    EXPECT_FALSE(std::filesystem::exists("X/vok.lock"));
    ReleaseSettingsFile();
  }
}

// A folder whose full name is longer than the system takes is locked from the folder itself, as the program
// opens its other files, and refused with a message where it is named whole; one that has been removed is
// named as such.
TEST(FolderClaim, AFolderOfAnyNameIsLockedAndARemovedOneIsNamedSo) {
  const WorkFolder folder;
  const std::string top = Here();
  for (int depth = 0; depth < 20; ++depth) {
    const std::string step(250, 'a' + depth);
    std::filesystem::create_directory(step);
    std::filesystem::current_path(step);
  }
  ASSERT_GT(Here().size(), 4096u);
  EXPECT_EQ(ClaimSettingsFile("vok.ini", false), std::nullopt);
  ReleaseSettingsFile();
  EXPECT_TRUE(std::filesystem::is_regular_file("vok.lock"));
  // Given whole, as a prime.ini may, the name is too long for the system to open.
  EXPECT_EQ(ClaimSettingsFile(Here() + "/vok.ini", false),
            "Cannot lock the folder \"" + Here() + "\": its name is longer than the system takes.");
  std::filesystem::current_path(top);

  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(top + "/gone");
  EXPECT_EQ(
      ClaimSettingsFile("vok.ini", false),
      "Cannot lock the current folder, which has been removed: vok.lock cannot be created or opened for "
      "writing.");
  EXPECT_EQ(ClaimSettingsFile("vok.ini", true), std::nullopt);
  std::filesystem::current_path(top);
}

/// What a claim on the settings file says, asked as a user who owns nothing here where the test runs as root,
/// as it does in CI: root searches every folder.
std::string RefusalAsAnotherUser(const std::string& settings_file) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    constexpr gid_t kNobody = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(1);
    const std::string said = ClaimSettingsFile(settings_file, false).value_or("taken");
    _exit(write(pipe_ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the claim could not be asked as another user";
  return said;
}

// A folder of a route that is not there, also where a plain file stands on the way, is said to be missing,
// which the user can mend by making it. One that is there but may not be searched is not said to be missing.
TEST(FolderClaim, AFolderIsSaidToBeMissingOnlyWhereItIsNot) {
  const WorkFolder folder;
  std::filesystem::permissions(".", std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
  Write("plain", "");
  std::filesystem::create_directories("closed/S");
  std::filesystem::permissions("closed",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const struct {
    const char* route;
    std::string said;
  } kCases[] = {
      {"gone/S/vok.ini", "Cannot lock the folder \"" + Here() + "/gone/S\": it is not there."},
      {"plain/S/vok.ini", "Cannot lock the folder \"" + Here() + "/plain/S\": it is not there."},
      {"closed/S/vok.ini", "Cannot lock the folder \"" + Here() +
                               "/closed/S\": vok.lock cannot be created or opened for writing."},
  };
  for (const auto& c : kCases) EXPECT_EQ(RefusalAsAnotherUser(c.route), c.said) << c.route;
  std::filesystem::permissions("closed", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace vok::test
