// The Windows and the Linux program compute the same, and can take over each other's work.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/program.h"

namespace vok::test {
namespace {

/// Starts the Linux program in the folder. It runs to its end, or until the shell's condition holds.
void StartOnLinux(const TestFolder& folder, const std::string& stop_when = "",
                  const std::string& arguments = "") {
  ASSERT_TRUE(std::getenv("VOK_LINUX_PROGRAM")) << "run this through CTest";
  std::string script = "\"$VOK_LINUX_PROGRAM\" " + arguments + " 2>screen.txt &\n";
  if (!stop_when.empty()) script += "while kill -0 $! && ! " + stop_when + "; do sleep 0.02; done; kill $!\n";
  // Wine can start a Linux process, but not wait for it.
  folder.Write("run.sh", script + "wait $!; echo \"$?.\" >exit-code.txt\n");
  folder.Write("exit-code.txt", "");
  folder.Write("screen.txt", "");

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION ignored;
  char command[] = "sh run.sh";
  ASSERT_TRUE(CreateProcessA("Z:\\bin\\sh", command, nullptr, nullptr, FALSE, 0, nullptr,
                             folder.path().c_str(), &startup, &ignored));
}

/// Of the Linux program that `StartOnLinux` started, once it has ended.
std::string LinuxExitCode(const TestFolder& folder) {
  folder.WaitForText("exit-code.txt", ".\n");
  return folder.Read("exit-code.txt");
}

/// Runs the Linux program in the folder, to its end or until the results file holds `stop_at`.
void RunOnLinux(const TestFolder& folder, const std::string& stop_at = "") {
  ASSERT_NO_FATAL_FAILURE(
      StartOnLinux(folder, stop_at.empty() ? "" : "grep -qs '" + stop_at + "' results.txt"));
  ASSERT_EQ(LinuxExitCode(folder), "0.\n") << folder.Read("screen.txt");
}

/// The lines of the results file without time stamps and line ends.
std::vector<std::string> Results(const TestFolder& folder) {
  std::istringstream text(folder.Read("results.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    if (!line.starts_with('[')) lines.push_back(line.substr(0, line.find('\r')));
  }
  return lines;
}

constexpr const char* kSse2 = "CpuSupportsSSE2=1\n";
constexpr const char* kX87 = "CpuSupportsSSE2=0\n";

TEST(LinuxParity, ResiduesAgreeOnBothInstructionSets) {
  // Small, generic, weighted and zero-padded, for both signs of c and with a k beyond 32 bits.
  const std::string candidates = "3 10\n5 200\n1 1279\n3 2208\n1003 5000\n123456789012345 4001\n7 15000\n";
  for (const char* instructions : {kSse2, kX87}) {
    for (const char* header : {"1000:M:1:2:2\n", "1000:P:1:2:1\n"}) {
      SCOPED_TRACE(std::string(instructions) + header);
      const TestFolder on_windows, on_linux(" on Linux");
      for (const TestFolder* folder : {&on_windows, &on_linux}) {
        folder->WriteWork({}, std::string(instructions) + "ResultsFileIterations=1000000\n");
        folder->Write("in.txt", header + candidates);
      }
      Program program(on_windows);
      ASSERT_NO_FATAL_FAILURE(RunOnLinux(on_linux));
      on_windows.WaitForSetting("WorkDone", "1");
      EXPECT_GE(Results(on_linux).size(), 6u);
      EXPECT_EQ(Results(on_windows), Results(on_linux));
    }
  }
}

TEST(LinuxParity, OneTestIsHandedBackAndForthThroughItsSaveFile) {
  constexpr int kExponent = 180'000;  // two passes on both instruction sets
  const TestFolder folder;
  const auto next_mark = [&] { return "Bit " + std::to_string(Results(folder).size() + 2) + "000 /"; };

  folder.WriteWork({kExponent}, kX87);
  ASSERT_NO_FATAL_FAILURE(RunOnLinux(folder, next_mark()));
  for (const char* instructions : {kSse2, kX87}) {
    folder.WriteWork({kExponent}, instructions);
    const std::string mark = next_mark();
    Program program(folder);
    folder.WaitForText("results.txt", mark);
    ASSERT_EQ(program.Exit(), 0u);
  }
  folder.WriteWork({kExponent}, kSse2);
  ASSERT_NO_FATAL_FAILURE(RunOnLinux(folder));

  // Each mark once: nobody started again from the beginning. The residue is GMP's.
  const std::vector<std::string> results = Results(folder);
  EXPECT_EQ(results.size(), kExponent / 1000 + 1u);
  EXPECT_TRUE(results.back().starts_with("3*2^180000-1 is not prime.  RES64: A89EBA9D766FE0FA"))
      << results.back();
}

/// The Linux program, in the folder until it is stopped or the test ends, however that ends.
class LinuxProgram {
 public:
  explicit LinuxProgram(const TestFolder& folder, const std::string& arguments = "") : folder_(folder) {
    DeleteFileA((folder / "stop.txt").c_str());
    StartOnLinux(folder, "[ -e stop.txt ]", arguments);
  }
  LinuxProgram(const LinuxProgram&) = delete;
  ~LinuxProgram() { folder_.Write("stop.txt", ""); }

  /// Gives the exit code.
  std::string Stop() {
    folder_.Write("stop.txt", "");
    return LinuxExitCode(folder_);
  }

 private:
  const TestFolder& folder_;
};

// Each sees the other's lock on vok.lock, whichever starts first: under Wine a Windows lock of a byte is a
// POSIX lock that the Wine server holds on the Linux file.
TEST(LinuxParity, TheTwoProgramsNeverWorkOneFolderAtOnce) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent});
  const std::string in_use =
      " is in use: VOK is already running there on vok.ini, and holds its lock on vok.lock.";
  {
    Program windows(folder);
    folder.WaitForText("results.txt", "Bit 1000 /");
    LinuxProgram second(folder);
    folder.WaitForText("screen.txt", "\n");
    EXPECT_EQ(second.Stop(), "1.\n");
    EXPECT_PRED2(ShowsWhole, folder.Read("screen.txt"), in_use);
    EXPECT_EQ(windows.Exit(), 0u);
  }
  LinuxProgram first(folder);
  folder.WaitForText("screen.txt", "Resuming");
  Program windows(folder);
  EXPECT_EQ(windows.CloseMessageBox(), "The folder \"" + folder.path() + '"' + in_use);
  EXPECT_EQ(windows.WaitForExitCode(), 1u);
  EXPECT_EQ(first.Stop(), "0.\n");
}

// The Linux program reaches the settings file by prime.ini, the Windows program by WorkingDir.
TEST(LinuxParity, TheTwoProgramsNeverWorkOneSettingsFileAtOnceByAnyRoute) {
  const TestFolder folder, elsewhere(" elsewhere");
  folder.WriteWork({kEndlessExponent});
  folder.Write("vok0001.ini", "prime.ini=vok.ini\n");
  elsewhere.Write("vok.ini", "WorkingDir=" + folder.path() + '\n');
  const std::string in_use =
      " is in use: VOK is already running there on vok.ini, and holds its lock on vok.lock.";
  {
    LinuxProgram first(folder, "-A1");
    folder.WaitForText("resu0001.txt", "Bit 1000 /");
    Program windows(elsewhere);
    EXPECT_EQ(windows.CloseMessageBox(), "The folder \"" + folder.path() + '"' + in_use);
    EXPECT_EQ(windows.WaitForExitCode(), 1u);
    EXPECT_EQ(first.Stop(), "0.\n");
  }
  {
    Program windows(elsewhere);
    folder.WaitForText("results.txt", "Bit ");
    LinuxProgram second(folder, "-A1");
    folder.WaitForText("screen.txt", "\n");
    EXPECT_EQ(second.Stop(), "1.\n");
    EXPECT_PRED2(ShowsWhole, folder.Read("screen.txt"), in_use);
    EXPECT_EQ(windows.Exit(), 0u);
  }

  // Through a linked folder and `..`, which the system takes after the link: X/L leads to the folder's sub,
  // and X's vok.ini and in.txt lead to the folder's own.
  const TestFolder linked(" linked");
  // Once the folder's vok.ini is gone, sub's link leads nowhere.
  const ShellAtEnd unlink_sub(folder, "rm -rf sub"), unlink(linked, "rm -f L vok.ini in.txt");
  const std::string folder_name = folder.path().substr(folder.path().rfind('\\') + 1),
                    linked_name = linked.path().substr(linked.path().rfind('\\') + 1);
  const struct {
    const char* in_linked;
    const char* in_sub;
  } routes[] = {
      {"ln -s L/../vok.ini vok.ini", ""},
      {"ln -s L/vok.ini vok.ini", "ln -s ../vok.ini sub/vok.ini"},
  };
  const std::string linux_in_linked = "-W '../" + linked_name + "'";
  for (const auto& [in_linked, in_sub] : routes) {
    SCOPED_TRACE(in_linked + std::string(" ") + in_sub);
    const auto link = [&] {
      folder.RunShell(std::string("rm -rf sub && mkdir sub && ") + (*in_sub ? in_sub : "true"));
      linked.RunShell("rm -f L vok.ini in.txt && ln -s '../" + folder_name +
                      "/sub' L && ln -s L/../in.txt in.txt && " + in_linked);
    };
    // Whichever starts first, on either side of the link.
    for (const bool windows_in_linked : {false, true}) {
      const TestFolder& windows_folder = windows_in_linked ? linked : folder;
      const std::string linux_arguments = windows_in_linked ? "" : linux_in_linked;
      SCOPED_TRACE(windows_in_linked ? "Windows through the link" : "Linux through the link");
      link();
      {
        LinuxProgram first(folder, linux_arguments);
        folder.WaitForText("screen.txt", "probable prime test of");
        Program windows(windows_folder);
        EXPECT_EQ(windows.CloseMessageBox(), "The folder \"" + folder.path() + '"' + in_use);
        EXPECT_EQ(windows.WaitForExitCode(), 1u);
        EXPECT_EQ(first.Stop(), "0.\n");
      }
      link();
      Program windows(windows_folder);
      windows.Window();
      LinuxProgram second(folder, linux_arguments);
      folder.WaitForText("screen.txt", "\n");
      EXPECT_EQ(second.Stop(), "1.\n");
      EXPECT_PRED2(ShowsWhole, folder.Read("screen.txt"), in_use);
      EXPECT_EQ(windows.Exit(), 0u);
    }
  }
}

// The link stays a link: the file that it leads to gets the place and the window's position, so the lock
// there keeps out a second start by the link.
TEST(LinuxParity, TheWindowsProgramWritesThroughALinkedSettingsFileAndLeavesTheLink) {
  const TestFolder work, linked(" linked");
  const std::string work_name = work.path().substr(work.path().rfind('\\') + 1),
                    linked_name = linked.path().substr(linked.path().rfind('\\') + 1);
  const ShellAtEnd unlink(linked, "rm -f vok.ini in.txt");
  // Made anew for each start, so that each is judged on a link of its own.
  const auto link = [&] {
    linked.RunShell("rm -f vok.ini in.txt && ln -s '../" + work_name + "/vok.ini' vok.ini && ln -s '../" +
                    work_name + "/in.txt' in.txt");
  };
  const auto is_link = [&] { return linked.IsLink("vok.ini"); };
  const std::string by_the_link = "-W \"" + linked.path() + '"';

  work.WriteSettings("");
  link();
  Program one_number(work, by_the_link + " 97", Program::kFromScript);
  EXPECT_EQ(one_number.WaitForExitCode(), 0u);
  EXPECT_EQ(work.Read("stdout.txt"), "1\r\n");
  EXPECT_TRUE(is_link());
  EXPECT_NE(work.Setting("Left"), "none");

  work.WriteWork({470, kEndlessExponent});
  link();
  Program windows(work, by_the_link);
  // The first candidate is done, and its place written, before the second one's first mark.
  linked.WaitForText("results.txt", "Bit 1000 /");
  EXPECT_TRUE(is_link());
  EXPECT_EQ(work.Setting("PgenLine"), "2");
  LinuxProgram second(work, "-W '../" + linked_name + "'");
  work.WaitForText("screen.txt", "\n");
  EXPECT_EQ(second.Stop(), "1.\n");
  EXPECT_PRED2(ShowsWhole, work.Read("screen.txt"),
               " is in use: VOK is already running there on vok.ini, and holds its lock on vok.lock.");
  EXPECT_EQ(work.Setting("Left"), "none");
  EXPECT_EQ(windows.Exit(), 0u);
  EXPECT_TRUE(is_link());
  EXPECT_NE(work.Setting("Left"), "none");
}

// In one folder: a start that took the link's name for the file's would replace the link by a copy.
TEST(LinuxParity, TheWindowsProgramWritesThroughALinkToAnotherSettingsFileOfItsFolder) {
  const TestFolder folder;
  const ShellAtEnd unlink(folder, "rm -f vok.ini");
  folder.WriteSettings("", "other.ini");
  folder.RunShell("ln -s other.ini vok.ini");
  Program one_number(folder, "97", Program::kFromScript);
  EXPECT_EQ(one_number.WaitForExitCode(), 0u);
  EXPECT_EQ(folder.Read("stdout.txt"), "1\r\n");
  EXPECT_TRUE(folder.IsLink("vok.ini"));
  EXPECT_NE(folder.Setting("Left", "other.ini"), "none");

  folder.WriteWork({470, kEndlessExponent}, "", "other.ini");
  Program windows(folder);
  folder.WaitForText("results.txt", "Bit 1000 /");
  EXPECT_TRUE(folder.IsLink("vok.ini"));
  EXPECT_EQ(folder.Setting("PgenLine", "other.ini"), "2");
  EXPECT_EQ(windows.Exit(), 0u);
  EXPECT_TRUE(folder.IsLink("vok.ini"));
  EXPECT_NE(folder.Setting("Left", "other.ini"), "none");
}

// Under Wine a relative name goes through the current folder's name, and so through a link on the way as it
// stands at that moment. The folder is entered by where its links lead at the start, so a link moved while
// VOK works leads nothing elsewhere: the place, the primes, the results, the save and the lock stay in W.
TEST(LinuxParity, AWorkingFolderReachedThroughALinkKeepsEveryFileWhenTheLinkIsMoved) {
  const TestFolder start, work(" W"), other(" W2");
  const auto last_name = [](const TestFolder& folder) {
    return folder.path().substr(folder.path().rfind('\\') + 1);
  };
  const ShellAtEnd unlink(start, "rm -f L");
  start.RunShell("ln -s '../" + last_name(work) + "' L");
  // The second candidate lasts long enough for the link to be moved while it runs.
  work.WriteWork({470, 200'000, 827, kEndlessExponent});
  other.WriteWork({470, 827}, "Marker=W2\n");
  const std::set<std::string> other_names = NamesIn(other);
  const std::string other_settings = other.Read("vok.ini"), other_input = other.Read("in.txt");
  const auto other_as_it_was = [&] {
    EXPECT_EQ(NamesIn(other), other_names);
    EXPECT_EQ(other.Read("vok.ini"), other_settings);
    EXPECT_EQ(other.Read("in.txt"), other_input);
  };

  Program windows(start, "-W \"" + start / "L" + '"');
  work.WaitForText("results.txt", "Bit 1000 / 200002");
  start.RunShell("ln -s '../" + last_name(other) + "' M && mv -T M L");
  // In either folder, so that a fault shows at once.
  WaitUntil("the last candidate",
            [&] { return Contains(work.Read("results.txt") + other.Read("results.txt"), "/ 1000002"); });
  other_as_it_was();
  EXPECT_EQ(work.Setting("PgenLine"), "4");
  EXPECT_EQ(work.Read("out.txt"), "1000:M:1:2:2\r\n3 470\r\n3 827\r\n");
  {
    LinuxProgram second(work);
    work.WaitForText("screen.txt", "\n");
    EXPECT_EQ(second.Stop(), "1.\n");
    EXPECT_PRED2(ShowsWhole, work.Read("screen.txt"),
                 " is in use: VOK is already running there on vok.ini, and holds its lock on vok.lock.");
  }
  EXPECT_EQ(windows.Exit(), 0u);
  EXPECT_TRUE(work.HasSaveFile());
  EXPECT_NE(work.Setting("Left"), "none");
  other_as_it_was();
}

}  // namespace
}  // namespace vok::test
