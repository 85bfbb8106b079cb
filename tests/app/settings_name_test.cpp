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
    EXPECT_TRUE(ShowsWhole(screen, Parting() + WhatToDo())) << screen;
    return screen;
  }

  /// What the store says once the name leads to W2's file.
  std::string Parting() const {
    return "The settings file vok.ini leads to " + other / "vok.ini" + " now, not to " + work / "vok.ini" +
           ", which this run works: the work stops, and the next start takes " + other / "vok.ini" + ".\n";
  }

  /// What the screen says after the stop: where the place of the work is, what W2's file holds, and what will
  /// make Continue, or the next start, go on from there.
  std::string WhatToDo() const {
    const std::string works = work / "vok.ini", now = other / "vok.ini";
    return "Execution halted.\nThe place of this work, PgenLine=2 and WorkDone=0, is kept in " + works +
           ".\n" + now + " names no input file: a start by the same command would test nothing.\n" +
           "Make vok.ini lead to " + works +
           " again and choose Test/Continue, or exit, write the lines PgenInputFile=" + folder / "in.txt" +
           ", PgenOutputFile=" + folder / "out.txt" + ", PgenLine=2 and WorkDone=0 into " + now +
           " in place of what it holds, and start again.\n";
  }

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
    // What the name leads to and which file the work is in, then what to do, and nothing else.
    EXPECT_EQ(EndOfText(screen, 0, Parting() + WhatToDo()), screen.size()) << screen;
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
  /// What the screen says after "Execution halted.".
  const char* advice;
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

constexpr const char* kKept =
    "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W3\\vok.ini.\n";
// A plain vok.ini goes with the folder that the work is in: the folder's name is what changed.
constexpr const char* kRenameBack =
    "Rename the folder <home>\\W3 back to W and choose Test/Continue, or exit and start with -W <home>\\W3.";
constexpr const char* kLeadBack =
    "Make vok.ini lead to <home>\\W3\\vok.ini again and choose Test/Continue, or exit and start again once "
    "it "
    "does.";
constexpr const char* kLeadBackOrCopy =
    "<home>\\W\\vok.ini holds PgenLine=2 and WorkDone=0, the same place.\n"
    "Make vok.ini lead to <home>\\W3\\vok.ini again and choose Test/Continue, or exit, set PgenLine=2 and "
    "WorkDone=0 in <home>\\W\\vok.ini, so that it holds one PgenLine line and one WorkDone line, whatever "
    "their letters, and start again.";

constexpr FolderMove kFolderMoves[] = {
    {"W", "mv W W3", kNoFileAtW, kRenameBack},          {"W", "mv W W3 && mkdir W", kNoFileAtW, kRenameBack},
    {"W", kMadeAnewWithACopy, kCopyAtW, kRenameBack},   {"X", "mv W W3", kNoFileAtX, kLeadBack},
    {"X", "mv W W3 && mkdir W", kNoFileAtX, kLeadBack}, {"X", kMadeAnewWithACopy, kCopyAtW, kLeadBackOrCopy},
};

std::string Filled(std::string text, const TestFolder& home) {
  for (size_t at; (at = text.find("<home>")) != text.npos;) text.replace(at, 6, home.path());
  return text;
}

class MovedSettingsFolder : public WorkerScreen {
 protected:
  ~MovedSettingsFolder() override { EnterFolder(before_); }

  /// Chooses Test / Continue, which goes on from the second line to the end, each prime once.
  void ContinueToTheEnd(const std::string& settings_file) {
    const std::string screen = Continue();
    EXPECT_TRUE(screen.ends_with("Choose Test / Input Data to test more numbers.\n")) << screen;
    EXPECT_EQ(CountOf(screen, kSecondVerdict), 1) << screen;
    EXPECT_EQ(folder.Read("out.txt"), std::string(kHeader) + "3 470\r\n3 155930\r\n3 827\r\n") << screen;
    EXPECT_EQ(folder.Setting("WorkDone", settings_file), "1");
  }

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
// temporary file, and the settings file of the one made anew is left as it is.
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
    const std::string said = std::string(move.parting) + "\nExecution halted.\n" + kKept + move.advice + '\n';
    EXPECT_TRUE(EndsWithWhole(screen, Filled(said, home))) << screen;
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

/// The work in X, whose settings file comes to be another one while the second line is tested.
struct NameLedElsewhere {
  const char* what;
  const char* setup;      ///< in the folder that holds X, which holds in.txt and the folders W and W2
  const char* work_file;  ///< the work's settings file, from there
  const char* change;
  /// What the screen says from the stop to its end; "<home>" stands for the folder that holds X, "<A>" and
  /// "<B>" for names of 70 letters.
  const char* said;
};

constexpr NameLedElsewhere kNamesLedElsewhere[] = {
    {"another folder's vok.ini, at an earlier place",
     "ln -s ../W/vok.ini X/vok.ini && "
     "printf 'PgenInputFile=in.txt\\nPgenOutputFile=out.txt\\nPgenLine=1\\nWorkDone=0\\n' >W2/vok.ini",
     "W\\vok.ini", "ln -s ../W2/vok.ini X/new && mv -T X/new X/vok.ini",
     "The settings file vok.ini leads to <home>\\W2\\vok.ini now, not to <home>\\W\\vok.ini, which this run "
     "works: the work stops, and the next start takes <home>\\W2\\vok.ini.\n"
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\W\\vok.ini.\n"
     "<home>\\W2\\vok.ini holds PgenLine=1 and WorkDone=0: a start by the same command would test line 1 "
     "again, and may record its prime twice.\n"
     "Make vok.ini lead to <home>\\W\\vok.ini again and choose Test/Continue, or exit, set PgenLine=2 and "
     "WorkDone=0 in <home>\\W2\\vok.ini, so that it holds one PgenLine line and one WorkDone line, whatever "
     "their letters, and start again.\n"},
    {"a link to another file of the folder put at vok.ini",
     "printf 'PgenInputFile=in.txt\\nPgenOutputFile=out.txt\\n' >X/other.ini", "X\\vok.ini",
     "ln -s other.ini X/new && mv -T X/new X/vok.ini",
     "The settings file vok.ini leads to <home>\\X\\other.ini now, not to <home>\\X\\vok.ini, which this run "
     "works: the work stops, and the next start takes <home>\\X\\other.ini.\n"
     "Execution halted.\n"
     "The file that kept the place of this work, <home>\\X\\vok.ini, is gone: the place was PgenLine=2 and "
     "WorkDone=0.\n"
     "<home>\\X\\other.ini holds no PgenLine line and no WorkDone line, which a start takes as PgenLine=1 "
     "and WorkDone=1: a start by the same command would test nothing.\n"
     "Exit, set PgenLine=2 and WorkDone=0 in <home>\\X\\other.ini, so that it holds one PgenLine line and "
     "one WorkDone line, whatever their letters, and start again.\n"},
    {"the folder of a route removed", "mkdir X/S && printf 'prime.ini=S\\\\real.ini\\n' >X/vok.ini",
     "X\\S\\real.ini", "rm -r X/S",
     "The folder <home>\\X\\S, which held the settings file S\\real.ini that this run works, is no longer "
     "there: the work stops.\n"
     "Execution halted.\n"
     "This work was at PgenLine=2 and WorkDone=0; its settings file <home>\\X\\S\\real.ini is gone with its "
     "folder.\n"
     "Put the folder back and choose Test/Continue, or exit, make the folder <home>\\X\\S and in it real.ini "
     "with the lines PgenInputFile=<home>\\X\\in.txt, PgenOutputFile=<home>\\X\\out.txt, PgenLine=2 and "
     "WorkDone=0, and start again.\n"},
    {"the folder of a route renamed", "mkdir S && printf 'prime.ini=..\\\\S\\\\real.ini\\n' >X/vok.ini",
     "S\\real.ini", "mv S S2",
     "The settings file ..\\S\\real.ini leads to <home>\\S\\real.ini now, where there is no file, not to "
     "<home>\\S2\\real.ini, which this run works: the work stops.\n"
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\S2\\real.ini.\n"
     "Rename the folder <home>\\S2 back to S and choose Test/Continue, or exit and start again once it is "
     "renamed.\n"},
    {"a link retargeted between folders of long names",
     "mkdir <A> <B> && ln -s ../<A>/vok.ini X/vok.ini && "
     "printf 'PgenInputFile=other.txt\\nPgenLine=5\\nWorkDone=0\\n' ><B>/vok.ini",
     "<A>\\vok.ini", "ln -s ../<B>/vok.ini X/new && mv -T X/new X/vok.ini",
     "The settings file vok.ini leads to <home>\\<B>\\vok.ini now, not to <home>\\<A>\\vok.ini, which this "
     "run works: the work stops, and the next start takes <home>\\<B>\\vok.ini.\n"
     "Execution halted.\n"
     "The place of this work, PgenLine=2 and WorkDone=0, is kept in <home>\\<A>\\vok.ini.\n"
     "<home>\\<B>\\vok.ini holds the settings of another work, of the input file other.txt: a start by the "
     "same command would find no input file <home>\\X\\other.txt, and set WorkDone=1 in "
     "<home>\\<B>\\vok.ini.\n"
     "Make vok.ini lead to <home>\\<A>\\vok.ini again and choose Test/Continue, or exit and start again once "
     "it does.\n"},
};

std::string Replaced(std::string text, std::string_view mark, const std::string& by) {
  for (size_t at; (at = text.find(mark)) != text.npos;) text.replace(at, mark.size(), by);
  return text;
}

// The words at the stop are whole in the window, broken into its lines, and say what became of the file
// that kept the place; the output and the file that the name leads to now take nothing more.
TEST_F(MovedSettingsFolder, StopSaysWholeWhatBecameOfTheSettingsFile) {
  const std::string a(70, 'a'), b = "b" + std::string(69, 'B');
  for (size_t index = 0; index < std::size(kNamesLedElsewhere); ++index) {
    const NameLedElsewhere& stop = kNamesLedElsewhere[index];
    SCOPED_TRACE(stop.what);
    const TestFolder home(' ' + std::to_string(index));
    const auto filled = [&](const char* text) {
      return Replaced(Replaced(Replaced(text, "<A>", a), "<B>", b), "<home>", home.path());
    };
    home.RunShell("mkdir W W2 X");
    const ShellAtEnd unlink(home, "rm -f X/vok.ini X/new");
    home.RunShell(filled(stop.setup));
    const TestFolder x = home.In("X");
    x.Write("in.txt", kCandidates);
    home.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n", filled(stop.work_file));
    EnterFolder(x.path());
    Start();
    x.WaitForText("results.txt", kInFlight);
    home.RunShell(filled(stop.change));
    const std::string now = x.Read("vok.ini");
    const std::string screen = WaitForTheEnd();
    EXPECT_TRUE(EndsWithWhole(screen, filled(stop.said))) << screen;
    EXPECT_EQ(x.Read("vok.ini"), now);
    EXPECT_EQ(x.Read("out.txt"), std::string(kHeader) + "3 470\r\n");
  }
}

// W, the working folder, holds a vok.ini that leads by prime.ini to S\x.ini, outside it by a relative or an
// absolute route or within it, and is renamed to W3 while the second line is tested. The names of the input,
// output and results files lead into W no more, so the work stops at that line's verdict with the advice to
// rename it back; the first line's verdict stands in the results file. Taken either way, the advice goes on
// from the second line to the end, with each verdict and each prime once. The second number, 3*2^155929-1,
// is a multiple of 5, as 2^n is 2 modulo 5 for each n of the form 4m+1: its verdict moves on no place that
// it could be lost with.
TEST_F(MovedSettingsFolder, AWorkingFolderRenamedUnderARouteStopsWithTheAdviceToRenameItBack) {
  const std::string header(kHeader);
  const char* const kVerdicts[] = {"3*2^470-1 is a probable prime.", "3*2^155929-1 is not prime.",
                                   "3*2^827-1 is a probable prime."};
  enum Route { kBeside, kFromTheRoot, kWithin };
  // Each route with one way of the advice, for time.
  const struct {
    const char* what;
    Route route;
    bool back;  ///< renamed back, or started by its new name
  } kCases[] = {{"..\\S\\x.ini, renamed back", kBeside, true},
                {"a full name, started by its new name", kFromTheRoot, false},
                {"S\\x.ini within it, renamed back", kWithin, true}};
  for (size_t index = 0; index < std::size(kCases); ++index) {
    const auto& c = kCases[index];
    SCOPED_TRACE(c.what);
    const TestFolder home(' ' + std::to_string(index));
    home.RunShell(c.route == kWithin ? "mkdir -p W/S" : "mkdir W S");
    const TestFolder work = home.In("W"), moved = home.In("W3");
    // The folder of the settings file at the stop, and at the end.
    const auto settings_in = [&](const TestFolder& folder) {
      return (c.route == kWithin ? folder : home).In("S");
    };
    const std::string route = c.route == kBeside        ? "..\\S\\x.ini"
                              : c.route == kFromTheRoot ? home / "S\\x.ini"
                                                        : "S\\x.ini";
    work.Write("in.txt", "1000:M:1:2:2\n3 470\n3 155929\n3 827\n");
    work.WriteSettings("prime.ini=" + route + "\n");
    settings_in(work).WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n", "x.ini");
    EnterFolder(work.path());
    Start();
    work.WaitForText("results.txt", "Bit 1000 / 155931");
    home.RunShell("mv W W3");
    std::string screen = WaitForTheEnd();
    const std::string said = "The folder " + work.path() + ", in which this run works, is " + moved.path() +
                             " now, where the names of its files no longer lead: the work stops.\n"
                             "Execution halted.\n"
                             "The place of this work, PgenLine=2 and WorkDone=0, is kept in " +
                             settings_in(moved) / "x.ini" + ".\nRename the folder " + moved.path() +
                             " back to W and choose Test/Continue, or exit and start with -W " +
                             moved.path() + ".\n";
    EXPECT_TRUE(EndsWithWhole(screen, said)) << screen;
    EXPECT_EQ(settings_in(moved).Setting("PgenLine", "x.ini"), "2");
    EXPECT_EQ(CountOf(moved.Read("results.txt"), kVerdicts[0]), 1);
    EXPECT_EQ(moved.Read("out.txt"), header + "3 470\r\n");
    if (c.back) {
      home.RunShell("mv W3 W");
      screen = Continue();
    } else {
      EnterFolder(moved.path());
      Start();
      screen = WaitForTheEnd();
    }
    const TestFolder& done = c.back ? work : moved;
    EXPECT_TRUE(screen.ends_with("Choose Test / Input Data to test more numbers.\n")) << screen;
    EXPECT_EQ(done.Read("out.txt"), header + "3 470\r\n3 827\r\n");
    const std::string results = done.Read("results.txt");
    for (const char* verdict : kVerdicts) EXPECT_EQ(CountOf(results, verdict), 1) << verdict;
    EXPECT_EQ(settings_in(done).Setting("WorkDone", "x.ini"), "1");
    EnterFolder(home.path());
  }
}

/// The folder that the system refuses to open, with all that lies below it, as it would for a user who may
/// not search it.
std::string gClosed;

HANDLE WINAPI RefuseBelowTheClosedFolder(LPCSTR name, DWORD access, DWORD share,
                                         LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                         HANDLE model) {
  if (name == gClosed || std::string_view(name).starts_with(gClosed + '\\')) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return gCreateFile(name, access, share, security, disposition, flags, model);
}

// The settings file, by the route P\real.ini, lies in a folder that this user comes to lose the right to
// search: the stop names that folder, and once the right is back, Continue goes on to the end.
TEST_F(MovedSettingsFolder, AFolderOnTheWayThatCannotBeSearchedIsNamedAndContinueGoesOnOnceItCan) {
  folder.RunShell("mkdir P");
  folder.Write("in.txt", kCandidates);
  folder.WriteSettings("prime.ini=P\\real.ini\n");
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n", "P\\real.ini");
  EnterFolder(folder.path());
  Start();
  folder.WaitForText("results.txt", kInFlight);
  std::string screen;
  {
    gCreateFile = &CreateFileA;
    gClosed = folder / "P";
    const Substitute refuse(&CreateFileA, RefuseBelowTheClosedFolder);
    screen = WaitForTheEnd();
  }
  const std::string closed = folder / "P", works = folder / "P\\real.ini";
  EXPECT_TRUE(EndsWithWhole(
      screen,
      "Cannot look where the settings file P\\real.ini leads now, for this user may not search the folder " +
          closed + " on the way: it cannot be told whether the name still leads to " + works +
          ", which this run works, and the work stops.\nExecution halted.\nThe place of this work, "
          "PgenLine=2 and WorkDone=0, is kept in " +
          works + ".\nGive this user back the right to search " + closed +
          " and choose Test/Continue, or exit and start again once it has it.\n"))
      << screen;
  ContinueToTheEnd("P\\real.ini");
}

/// The name of a link that the system refuses to follow, as into a folder that this user may not search.
std::string gRefusedLink;

HANDLE WINAPI RefuseTheLinkAndBelowTheClosedFolder(LPCSTR name, DWORD access, DWORD share,
                                                   LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                                   DWORD flags, HANDLE model) {
  if (name == gRefusedLink) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return RefuseBelowTheClosedFolder(name, access, share, security, disposition, flags, model);
}

// vok.ini is a link to Q\vok.ini, and Q comes to refuse this user while the second line is tested: the link
// itself cannot be followed, though its own folder opens. Where the name leads cannot be told, so the work
// stops as for a way that cannot be followed, not as for a name that leads elsewhere; Continue goes on once
// the way is open again.
TEST_F(MovedSettingsFolder, ALinkRefusedInAFolderThatRefusesCannotBeTold) {
  folder.RunShell("mkdir Q && ln -s Q/vok.ini vok.ini");
  const ShellAtEnd unlink(folder, "rm -f vok.ini");
  folder.Write("in.txt", kCandidates);
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n", "Q\\vok.ini");
  EnterFolder(folder.path());
  Start();
  folder.WaitForText("results.txt", kInFlight);
  std::string screen;
  {
    gCreateFile = &CreateFileA;
    gClosed = folder / "Q";
    gRefusedLink = folder / "vok.ini";
    const Substitute refuse(&CreateFileA, RefuseTheLinkAndBelowTheClosedFolder);
    screen = WaitForTheEnd();
  }
  const std::string works = folder / "Q\\vok.ini";
  EXPECT_TRUE(EndsWithWhole(screen, "Cannot look where the settings file vok.ini leads now, on the way to " +
                                        folder / "vok.ini" +
                                        ": the work stops, for it cannot be told whether the name still "
                                        "leads to " +
                                        works +
                                        ", which this run works.\nExecution halted.\nThe place of this work, "
                                        "PgenLine=2 and WorkDone=0, is kept in " +
                                        works + ".\nChoose Test/Continue once the way to " + works +
                                        " can be followed again, or exit and start again then.\n"))
      << screen;
  ContinueToTheEnd("Q\\vok.ini");
}

// The folder of the route S\real.ini is taken away while the second line is tested, where the system names
// it no more: the stop says that the file is gone with its folder, and once the folder is put back, Continue
// goes on from that line to the end.
TEST_F(MovedSettingsFolder, ARoutesFolderPutBackGoesOnWithContinue) {
  folder.RunShell("mkdir S away");
  folder.Write("in.txt", kCandidates);
  folder.WriteSettings("prime.ini=S\\real.ini\n");
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n", "S\\real.ini");
  EnterFolder(folder.path());
  Start();
  folder.WaitForText("results.txt", kInFlight);
  folder.RunShell("mv S away/");
  const std::string screen = WaitForTheEnd();
  EXPECT_TRUE(ShowsWhole(screen, "This work was at PgenLine=2 and WorkDone=0; its settings file " +
                                     folder / "S\\real.ini" +
                                     " is gone with its folder.\nPut the folder back"))
      << screen;
  folder.RunShell("mv away/S .");
  ContinueToTheEnd("S\\real.ini");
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

// The working folder of `vok.exe -W W` renamed to W3 while the second line is tested, and the advice at the
// stop taken: renamed back, Test / Continue goes on from that line to the end; or, after an exit, a start
// with -W at its new name does. Each prime is recorded once.
TEST(SettingsNameOfTheProgram, AWorkingFolderRenamedGoesOnOnceRenamedBackOrStartedByItsNewName) {
  for (const bool back : {true, false}) {
    SCOPED_TRACE(back ? "renamed back" : "started by its new name");
    const TestFolder home(back ? " back" : " new");
    home.RunShell("mkdir W");
    const TestFolder work = home.In("W"), moved = home.In("W3");
    work.Write("in.txt", kCandidates);
    work.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
    Program program(home, "-W \"" + work.path() + '"');
    work.WaitForText("results.txt", kInFlight);
    home.RunShell("mv W W3");
    program.WaitUntilIdle();
    EXPECT_EQ(moved.Setting("PgenLine"), "2");
    if (back) {
      home.RunShell("mv W3 W");
      Send(program.Window(), WM_COMMAND, ID_CONTINUE);
      program.WaitUntilIdle();
      EXPECT_EQ(program.Exit(), 0u);
    } else {
      EXPECT_EQ(program.Exit(), 0u);
      Program again(home, "-W \"" + moved.path() + '"');
      again.WaitUntilIdle();
      EXPECT_EQ(again.Exit(), 0u);
    }
    const TestFolder done = back ? work : moved;
    EXPECT_EQ(done.Read("out.txt"), std::string(kHeader) + "3 470\r\n3 155930\r\n3 827\r\n");
    EXPECT_EQ(done.Setting("PgenLine"), "4");
    EXPECT_EQ(done.Setting("WorkDone"), "1");
    EXPECT_FALSE(HasTemporaryFile(done));
  }
}

}  // namespace
}  // namespace vok::test
