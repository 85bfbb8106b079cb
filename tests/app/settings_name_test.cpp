// The Windows program when the name of its settings file comes to lead to another file while it works: the
// work stops, nothing more is written, and Test / Continue goes on only once the name leads back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "app/shell.h"
#include "app/substitute.h"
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

/// The lines, each with its '\n', as the screen shows them: each cut to what a line of the window holds.
std::string AsOnTheScreen(const std::string& lines) {
  std::string shown;
  for (size_t at = 0, end; (end = lines.find('\n', at)) != lines.npos; at = end + 1)
    shown += lines.substr(at, std::min<size_t>(end - at, kScreenLineBytes - 1)) + '\n';
  return shown;
}

/// What the screen says after the stop: which file keeps the place, and what will make Continue go on.
std::string WhatToDo(const std::string& kept) {
  return AsOnTheScreen(
      "Execution halted.\nThe place of this work is kept in " + kept +
      ".\nMake vok.ini lead there again and choose Test/Continue, or exit and start again.\n");
}

/// The shell's own worker in X, whose vok.ini is a link to W's; W2 holds another settings file.
class SettingsName : public WorkerScreen {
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

  std::string WhatToDo() const { return vok::test::WhatToDo(work / "vok.ini"); }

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

/// A folder moved while the shell's worker tests the second line: W, as `vok.exe -W W` works it, or the
/// folder of X's vok.ini, a link to W's.
struct FolderMove {
  const char* works_in;
  const char* change;  ///< in the folder that holds W
  /// The stop's message, "<home>" standing for the folder that holds W.
  const char* parting;
};

constexpr const char* kNoFileAtW =
    "The settings file vok.ini leads to <home>\\W\\vok.ini now, where there is no file, not to "
    "<home>\\W3\\vok.ini, which this run works: the work stops.";
// Wine shows a link as what it leads to, and a link that leads to nothing as nothing: so the name is all
// that can be said of where it leads.
constexpr const char* kNoFileAtX =
    "The settings file vok.ini leads to <home>\\X\\vok.ini now, where there is no file, not to "
    "<home>\\W3\\vok.ini, which this run works: the work stops.";
constexpr const char* kCopyAtW =
    "The settings file vok.ini leads to <home>\\W\\vok.ini now, not to <home>\\W3\\vok.ini, which this run "
    "works: the work stops, and the next start takes <home>\\W\\vok.ini.";
constexpr const char* kMadeAnewWithACopy = "mv W W3 && mkdir W && cp W3/vok.ini W/";

constexpr FolderMove kFolderMoves[] = {
    {"W", "mv W W3", kNoFileAtW},
    {"W", "mv W W3 && mkdir W", kNoFileAtW},
    {"W", kMadeAnewWithACopy, kCopyAtW},
    {"X", "mv W W3", kNoFileAtX},
    {"X", "mv W W3 && mkdir W", kNoFileAtX},
    {"X", kMadeAnewWithACopy, kCopyAtW},
};

std::string Filled(std::string text, const TestFolder& home) {
  for (size_t at; (at = text.find("<home>")) != text.npos;) text.replace(at, 6, home.path());
  return text;
}

class MovedSettingsFolder : public WorkerScreen {
 protected:
  ~MovedSettingsFolder() override { EnterFolder(before_); }

 private:
  const std::string before_ = CurrentFolder();
};

using ReplacedSettingsFile = MovedSettingsFolder;

// The work's own vok.ini, a plain file, is replaced by a link to another file of the same folder: the work
// stops, the link stays a link, and neither the other file nor the output takes anything more.
TEST_F(ReplacedSettingsFile, ALinkToAnotherFileOfTheFolderPutAtTheNameStopsTheWork) {
  const ShellAtEnd unlink(folder, "rm -f vok.ini");
  folder.Write("in.txt", kCandidates);
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  folder.WriteSettings("PgenInputFile=in.txt\nPgenLine=1\nMarker=other\n", "other.ini");
  const std::string other = folder.Read("other.ini");
  EnterFolder(folder.path());
  Start();
  folder.WaitForText("results.txt", kInFlight);
  folder.RunShell("ln -s other.ini new && mv -T new vok.ini");
  const std::string screen = WaitForTheEnd();
  EXPECT_TRUE(folder.IsLink("vok.ini")) << screen;
  EXPECT_EQ(folder.Read("other.ini"), other) << screen;
  EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 470\r\n") << screen;
}

// The work stops, and the screen names the folder that the work is in by its name now, as the system finds
// the held folder: never by its old name, nor by a name that only the system knows. Neither folder keeps a
// temporary file, and the settings file of the one made anew is left as it is. The test's name is short, so
// that the screen shows whole the line that names the moved folder.
TEST_F(MovedSettingsFolder, StopNamesWhereTheWorkIs) {
  for (size_t index = 0; index < std::size(kFolderMoves); ++index) {
    const FolderMove& move = kFolderMoves[index];
    SCOPED_TRACE(std::string(move.works_in) + ": " + move.change);
    const TestFolder home(' ' + std::to_string(index));
    home.RunShell("mkdir W X");
    const TestFolder work = home.In(move.works_in);
    const ShellAtEnd unlink(home, "rm -f X/vok.ini");
    work.Write("in.txt", kCandidates);
    home.In("W").WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
    if (work.path() != home / "W") work.RunShell("ln -s ../W/vok.ini vok.ini");
    EnterFolder(work.path());
    Start();
    work.WaitForText("results.txt", kInFlight);
    home.RunShell(move.change);
    const std::string copy = home.Read("W\\vok.ini");
    const std::string screen = WaitForTheEnd();

    const TestFolder moved = home.In("W3");
    const std::string kept = "The place of this work is kept in " + moved / "vok.ini.";
    ASSERT_LT(kept.size(), kScreenLineBytes) << kept;
    EXPECT_TRUE(
        screen.ends_with(AsOnTheScreen(Filled(move.parting, home) + '\n') + WhatToDo(moved / "vok.ini")))
        << screen;
    EXPECT_FALSE(Contains(screen, "\\??\\") || Contains(screen, "\\\\?\\")) << screen;
    EXPECT_EQ(moved.Setting("PgenLine"), "2");
    EXPECT_FALSE(HasTemporaryFile(moved));
    const TestFolder output = work.path() == home / "W" ? moved : work;
    EXPECT_EQ(output.Read("out.txt"), std::string(kHeader) + "3 470\r\n");
    if (std::filesystem::exists(home / "W")) {
      EXPECT_EQ(home.Read("W\\vok.ini"), copy);
      EXPECT_FALSE(HasTemporaryFile(home.In("W")));
    }
  }
}

/// The folder that holds W, and what is done there while the settings are written, at the moment that a hook
/// below is reached.
const TestFolder* gHome = nullptr;
const char* gMove = nullptr;
/// The calls of Windows that the hooks stand in for.
decltype(&CreateFileA) gCreateFile = nullptr;
decltype(&MoveFileExA) gMoveFile = nullptr;

/// Makes the move once, if one is due.
void MoveNow() {
  if (const char* const move = std::exchange(gMove, nullptr)) gHome->RunShell(move);
}

/// A write of the settings makes its temporary file, then renames it over the file: the folder is moved once
/// the temporary file is there, or at the rename, which the folder's old name then misses.
HANDLE WINAPI CreateThenMove(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flags, HANDLE model) {
  const HANDLE file = gCreateFile(name, access, share, security, disposition, flags, model);
  if (disposition == CREATE_NEW && std::string_view(name).ends_with(".tmp")) MoveNow();
  return file;
}

BOOL WINAPI MoveThenRename(LPCSTR from, LPCSTR to, DWORD flags) {
  if (std::string_view(from).ends_with(".tmp")) MoveNow();
  return gMoveFile(from, to, flags);
}

// W, worked as `vok.exe -W W` works it, is moved inside the write of the place of the second line; W holds a
// leftover at the first temporary name. The write's own temporary file stays in neither folder, and the
// leftover stays as it was.
TEST_F(MovedSettingsFolder, InsideAWriteLeavesNoTemporaryFileAndRemovesNoOther) {
  constexpr const char* kLeftover = "vok.ini.tmp";
  for (const bool at_rename : {false, true}) {
    for (const char* change : {"mv W W3", "mv W W3 && mkdir W"}) {
      SCOPED_TRACE(std::string(at_rename ? "at the rename: " : "once the temporary file is there: ") +
                   change);
      const TestFolder home(std::string(" ") + (at_rename ? 'r' : 'c') + std::to_string(std::strlen(change)));
      home.RunShell("mkdir W");
      const TestFolder work = home.In("W");
      work.Write("in.txt", kCandidates);
      work.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
      work.Write(kLeftover, "a user's file\n");
      EnterFolder(work.path());
      Start();
      work.WaitForText("results.txt", kInFlight);
      {
        gCreateFile = &CreateFileA;
        gMoveFile = &MoveFileExA;
        const Substitute hook =
            at_rename ? Substitute(&MoveFileExA, MoveThenRename) : Substitute(&CreateFileA, CreateThenMove);
        gHome = &home;
        gMove = change;
        const std::string screen = WaitForTheEnd();
        EXPECT_EQ(gMove, nullptr) << "no write after the second line\n" << screen;
        gMove = nullptr;
      }
      const TestFolder moved = home.In("W3");
      EXPECT_EQ(NamesIn(moved),
                (std::set<std::string>{"in.txt", "out.txt", "results.txt", "vok.ini", kLeftover}));
      EXPECT_EQ(moved.Read(kLeftover), "a user's file\n");
      if (std::filesystem::exists(home / "W")) {
        EXPECT_FALSE(HasTemporaryFile(home.In("W")));
      }
      EnterFolder(home.path());
    }
  }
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
