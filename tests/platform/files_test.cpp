// Whole files are created at names where someone else may place a link at any moment.
#include "platform/files.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <functional>

#include "support/work_folder.h"

namespace {

/// Runs right after each removal, in the moment before the file is created.
std::function<void(const char* name)> after_removal;

}  // namespace

// The removals of the code under test come here, so that the test can be whoever plants the link.
extern "C" int remove(const char* name) noexcept {
  static const auto real = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "remove"));
  const int result = real(name);
  if (after_removal) after_removal(name);
  return result;
}

namespace vok::test {
namespace {

TEST(Files, ALinkPlantedJustAfterTheRemovalIsNotWrittenThrough) {
  const std::pair<const char*, std::function<void(const char*)>> kLinks[] = {
      {"symbolic", [](const char* name) { std::filesystem::create_symlink("elsewhere", name); }},
      {"hard", [](const char* name) { std::filesystem::create_hard_link("elsewhere", name); }},
  };
  for (const auto& [kind, plant] : kLinks) {
    const WorkFolder folder;
    Write("elsewhere", "precious");
    after_removal = plant;
    std::FILE* const file = CreateNewFile("y0012345", false);
    after_removal = nullptr;
    EXPECT_EQ(file, nullptr) << kind;
    if (file) {
      std::fputs("save", file);
      std::fclose(file);
    }
    EXPECT_EQ(Read("elsewhere"), "precious") << kind;
  }
}

// Whoever runs the program from a service, at boot, has no terminal, and a terminal at a configured name must
// not become one for the program: Ctrl-C typed there would then stop it.
TEST(Files, ATerminalAtTheNameIsRefusedWithoutBecomingTheProcesssOwn) {
  int controller = -1, terminal = -1;
  char name[64];
  ASSERT_EQ(openpty(&controller, &terminal, name, nullptr, nullptr), 0);
  for (const Access access : {Access::kRead, Access::kAppend}) {
    const pid_t child = fork();
    if (child == 0) {
      setsid();  // a session without a terminal, which the first terminal that it opens would become
      const bool refused = OpenRegularFile(name, access) == nullptr && errno == EINVAL;
      const bool has_terminal = open("/dev/tty", O_RDWR) >= 0;
      _exit((refused ? 0 : 1) | (has_terminal ? 2 : 0));
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: taken as the controlling terminal";
  }
  close(controller);
  close(terminal);
}

TEST(Files, AFileThatIsNotThereYetIsKnownHoweverItIsSpelled) {
  const WorkFolder folder;
  std::filesystem::create_directory("sub");
  std::filesystem::create_symlink("results.txt", "link.txt");
  std::filesystem::create_symlink("../link.txt", "sub/link.txt");
  std::filesystem::create_directory_symlink(".", "here");
  const std::string absolute = std::filesystem::absolute("results.txt");
  const struct {
    std::string name;
    bool same;
  } kCases[] = {
      {"results.txt", true},
      {"./results.txt", true},
      {"sub/../results.txt", true},
      {absolute, true},
      {"link.txt", true},
      {"sub/link.txt", true},
      {"here/results.txt", true},
      {"RESULTS.TXT", false},
      {"sub/results.txt", false},
      {"results.txt.", false},
      {"missing/results.txt", false},
  };
  for (const bool exists : {false, true}) {
    if (exists) Write("results.txt", "");
    for (const auto& c : kCases) {
      EXPECT_EQ(IsSameFile("results.txt", c.name), c.same) << c.name << (exists ? ", there" : ", not there");
      EXPECT_EQ(IsSameFile(c.name, "results.txt"), c.same) << c.name << (exists ? ", there" : ", not there");
    }
  }
}

TEST(Files, TheFolderOfALinkedFileIsTheOneThatTheLinkLeadsInto) {
  const WorkFolder folder;
  std::filesystem::create_directory("there");
  const struct {
    const char *target, *link;
    bool has_folder;
  } kCases[] = {
      {"there/in.txt", "in.txt", true},
      {"nosuchdir/in.txt", "in.txt", false},
      {"/media/usb-not-mounted/in.txt", "in.txt", false},
      {"../in.txt", "there/in.txt", true},
      {"linked.txt", "in.txt", false},
  };
  for (const auto& c : kCases) {
    std::filesystem::remove("in.txt");
    std::filesystem::remove("there/in.txt");
    if (c.target == std::string("linked.txt"))
      std::filesystem::create_symlink("nosuchdir/in.txt", "linked.txt");
    std::filesystem::create_symlink(c.target, c.link);
    EXPECT_EQ(HasFolder(c.link), c.has_folder) << c.link << " -> " << c.target;
    std::filesystem::remove("linked.txt");
  }
}

}  // namespace
}  // namespace vok::test
