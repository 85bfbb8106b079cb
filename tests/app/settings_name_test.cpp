// The Windows program when the name of its settings file comes to lead to another file while it works: the
// work stops, nothing more is written, and Test / Continue goes on only once the name leads back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/program.h"
#include "app/shell.h"
#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "platform/files.h"

namespace vok::test {
namespace {

// 3*2^n-1 is prime for n = 470, 827 and 155930, as the published tables have it. The second line takes a few
// seconds, time enough to change the name while it is tested.
constexpr std::string_view kHeader = "1000:M:1:2:2\r\n";
constexpr const char* kCandidates = "1000:M:1:2:2\n3 470\n3 155930\n3 827\n";
constexpr const char* kInFlight = "Bit 1000 / 155932";
constexpr const char* kSecondVerdict = "3*2^155930-1 is a probable prime.";

std::string LastName(const TestFolder& folder) { return folder.path().substr(folder.path().rfind('\\') + 1); }

bool HasTemporaryFile(const TestFolder& folder) {
  return std::ranges::any_of(NamesIn(folder), [](const std::string& name) { return name.ends_with(".tmp"); });
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != text.npos; at += part.size()) ++count;
  return count;
}

/// The shell's own worker in X, whose vok.ini is a link to W's; W2 holds another settings file.
class SettingsName : public Shell {
 protected:
  SettingsName() : before_(CurrentFolder()) {
    folder.Write("in.txt", kCandidates);
    work.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
    other.WriteSettings("Marker=W2\n");
    LinkTo(work);
    EnterFolder(folder.path());
  }
  ~SettingsName() override { EnterFolder(before_); }

  /// Makes X's vok.ini lead to the folder's in one step, as `ln -sfn` does.
  void LinkTo(const TestFolder& target) const {
    folder.RunShell("ln -s '../" + LastName(target) + "/vok.ini' new && mv -T new vok.ini");
  }

  void Start() {
    PrintToScreen(std::string(kStartMark) + '\n');
    ForgetSettingsFiles();
    SetupFileNames(kNoInstance);
    LoadSettings();
    Send(WM_COMMAND, ID_CONTINUE);
  }

  /// What the worker has put on the screen since the last start or Continue, once it has ended.
  std::string WaitForTheEnd() {
    WaitUntil("the worker's end", [] { return !gWorkerRunning; });
    for (int count = 1; count < kScreenLineCount && gScreenLines[count]; ++count) {
      if (gScreenLines[count] == std::string_view(kStartMark)) return LastLines(count - 1);
    }
    return "(more than a screen)";
  }

  std::string Continue() {
    PrintToScreen(std::string(kStartMark) + '\n');
    Send(WM_COMMAND, ID_CONTINUE);
    return WaitForTheEnd();
  }

  /// Starts the work, and leads the name to W2's file while the second line is tested. The work stops at
  /// that line's verdict, which it records nowhere.
  std::string StopByTheLink() {
    Start();
    folder.WaitForText("results.txt", kInFlight);
    LinkTo(other);
    const std::string screen = WaitForTheEnd();
    EXPECT_EQ(work.Setting("PgenLine"), "2") << screen;
    EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 470\r\n") << screen;
    EXPECT_TRUE(Contains(screen, WhatToDo())) << screen;
    return screen;
  }

  /// What the screen says after the stop: which file keeps the place, on a line that the window may cut,
  /// and what will make Continue go on.
  std::string WhatToDo() const {
    const std::string kept = "The place of this work is kept in " + work / "vok.ini.";
    return "Execution halted.\n" + kept.substr(0, kScreenLineBytes - 1) +
           "\nMake vok.ini lead there again and choose Test/Continue, or exit and start again.\n";
  }

  static constexpr const char* kStartMark = "(start)";
  const TestFolder work{" W"}, other{" W2"};
  const ShellAtEnd unlink{folder, "rm -f vok.ini new"};

 private:
  const std::string before_;
};

TEST_F(SettingsName, ContinueWhileTheNameLeadsElsewhereTestsNothingAndSaysWhy) {
  StopByTheLink();
  const std::string results = folder.Read("results.txt"), settings = work.Read("vok.ini"),
                    others = other.Read("vok.ini");
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE("Continue " + std::to_string(time));
    const std::string screen = Continue();
    // What the name leads to and which file the work is in, in one line that the screen may cut, then what
    // to do.
    EXPECT_TRUE(screen.starts_with("The settings file vok.ini ")) << screen;
    EXPECT_EQ(screen.substr(screen.find('\n') + 1), WhatToDo());
    EXPECT_EQ(folder.Read("results.txt"), results);
    EXPECT_EQ(work.Read("vok.ini"), settings);
    EXPECT_EQ(other.Read("vok.ini"), others);
    EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 470\r\n");
  }
}

TEST_F(SettingsName, ContinueOnceTheNameLeadsBackGoesOnFromTheLineInFlightToTheEnd) {
  StopByTheLink();
  const std::string others = other.Read("vok.ini");
  LinkTo(work);
  const std::string screen = Continue();
  EXPECT_TRUE(screen.ends_with("Choose Test / Input Data to test more numbers.\n")) << screen;
  EXPECT_EQ(CountOf(screen, kSecondVerdict), 1) << screen;
  EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 470\r\n3 155930\r\n3 827\r\n") << screen;
  EXPECT_EQ(CountOf(folder.Read("results.txt"), "3*2^827-1 is a probable prime."), 1);
  EXPECT_EQ(work.Setting("PgenLine"), "4");
  EXPECT_EQ(work.Setting("WorkDone"), "1");
  EXPECT_FALSE(folder.HasSaveFile());
  EXPECT_EQ(other.Read("vok.ini"), others);
  EXPECT_TRUE(folder.IsLink("vok.ini"));
}

// X/vok.ini leads to W's, and W is moved to W3 while the real program works, a new W made with a copy of its
// settings: the copy gets nothing, and W3's file keeps the place of the last line done, also after the exit.
TEST(SettingsNameOfTheProgram, TheFolderOfALinkedSettingsFileMovedAndMadeAnewGetsNothing) {
  const TestFolder home;
  home.RunShell("mkdir X W");
  const TestFolder x = home.In("X");
  const ShellAtEnd unlink(x, "rm -f vok.ini");
  x.Write("in.txt", kCandidates);
  home.In("W").WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  x.RunShell("ln -s ../W/vok.ini vok.ini");
  Program program(home, "-W \"" + x.path() + '"');
  x.WaitForText("results.txt", kInFlight);
  home.RunShell("mv W W3 && mkdir W && cp W3/vok.ini W/");
  const std::string copy = home.Read("W\\vok.ini");
  program.WaitUntilIdle();
  const TestFolder moved = home.In("W3");
  const auto as_it_was = [&] {
    EXPECT_EQ(home.Read("W\\vok.ini"), copy);
    EXPECT_EQ(NamesIn(home.In("W")), std::set<std::string>{"vok.ini"});
    EXPECT_EQ(moved.Setting("PgenLine"), "2");
    EXPECT_FALSE(HasTemporaryFile(moved));
    EXPECT_EQ(x.Read("out.txt"), std::string(kHeader) + "3 470\r\n");
  };
  as_it_was();
  EXPECT_EQ(CountOf(x.Read("results.txt"), kSecondVerdict), 1);
  EXPECT_EQ(program.Exit(), 0u);
  as_it_was();
  EXPECT_EQ(moved.Setting("Left"), "none");
}

// The Windows program does not follow its working folder when it is renamed, or moved and made anew, while
// short lines are tested and each one's place written: the work stops, and neither folder keeps a temporary
// settings file, also where the move falls inside a write.
TEST(SettingsNameOfTheProgram, AWorkingFolderMovedWhileItsPlaceIsWrittenKeepsNoTemporaryFile) {
  std::string candidates = "1000:P:1:2\n";
  for (int k = 3; k < 4'000; k += 2) candidates += std::to_string(k) + " 1000\n";
  for (const char* change : {"mv W W3", "mv W W3 && mkdir W"}) {
    SCOPED_TRACE(change);
    const TestFolder home;
    home.RunShell("mkdir W");
    const TestFolder work = home.In("W");
    work.Write("in.txt", candidates);
    work.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
    Program program(home, "-W \"" + work.path() + '"');
    WaitUntil("a few places", [&] { return std::atoi(work.Setting("PgenLine").c_str()) > 20; });
    home.RunShell(change);
    program.WaitUntilIdle();
    EXPECT_EQ(program.Exit(), 0u);
    const TestFolder moved = home.In("W3");
    EXPECT_FALSE(HasTemporaryFile(moved));
    EXPECT_LT(std::atoi(moved.Setting("PgenLine").c_str()), 2'000);
  }
}

}  // namespace
}  // namespace vok::test
