// Names that hold letters beyond ASCII, which the Windows program takes, keeps and shows in the system's
// ANSI code page from the start to the end of a work.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/paths.h"
#include "app/program.h"
#include "platform/names.h"

namespace vok::test {
namespace {

/// The suite runs under the code page of a Western European Windows, in which the names below are spelled.
constexpr UINT kCodePage = 1252;

// "ä", "ü", "ß", "é" and the en dash, which is 0x96 in the code page.
const std::string kAe = "\xE4", kUe = "\xFC", kSz = "\xDF", kE = "\xE9", kDash = "\x96";

TEST(Names, TheSuiteRunsUnderTheCodePage1252) { EXPECT_EQ(GetACP(), kCodePage); }

TEST(Names, AreTakenApartAtTheLastSeparatorWithTheRootKeptWhole) {
  const std::string e = kE, dash = kDash;
  const struct {
    std::string name, folder, last;
  } kCases[] = {
      {"vok.ini", "", "vok.ini"},
      {"W\\vok.ini", "W", "vok.ini"},
      {"W/vok.ini", "W", "vok.ini"},
      {"W\\\\vok.ini", "W", "vok.ini"},
      {"W\\", "W", ""},
      {"C:\\vok.ini", "C:\\", "vok.ini"},
      {"C:\\", "C:\\", ""},
      {"C:\\\\W", "C:\\", "W"},
      {"C:", "C:", ""},
      {"C:vok.ini", "C:", "vok.ini"},
      {"\\vok.ini", "\\", "vok.ini"},
      {"\\\\server\\share\\vok.ini", "\\\\server\\share\\", "vok.ini"},
      {"\\\\server\\share\\", "\\\\server\\share\\", ""},
      {"\\\\server\\share", "\\\\server\\share", ""},
      {"C:\\M" + kUe + "ller\\R" + e + " " + dash + " " + e + "t" + e + "\\r" + e + "el.ini",
       "C:\\M" + kUe + "ller\\R" + e + " " + dash + " " + e + "t" + e, "r" + e + "el.ini"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FolderPart(c.name), c.folder) << c.name;
    EXPECT_EQ(LastPart(c.name), c.last) << c.name;
  }
}

TEST(Names, ArePutTogetherWithOneSeparatorUnlessTheFolderIsADrivesCurrentOne) {
  const struct {
    std::string folder, last, name;
  } kCases[] = {
      {"", "vok.ini", "vok.ini"},
      {"W", "vok.ini", "W\\vok.ini"},
      {"W\\", "vok.ini", "W\\vok.ini"},
      {"W/", "vok.ini", "W/vok.ini"},
      {"C:\\", "vok.ini", "C:\\vok.ini"},
      {"C:", "vok.ini", "C:vok.ini"},
      {"\\\\server\\share\\", "vok.ini", "\\\\server\\share\\vok.ini"},
      {"C:\\M" + kUe + "ller", kE + "t" + kE + " " + kDash,
       "C:\\M" + kUe + "ller\\" + kE + "t" + kE + " " + kDash},
  };
  for (const auto& c : kCases) EXPECT_EQ(NameIn(c.folder, c.last), c.name) << c.folder << " " << c.last;
}

/// Makes the folder in the code page's spelling of its name.
TestFolder MadeIn(const TestFolder& folder, const std::string& name) {
  if (!CreateDirectoryA((folder / name).c_str(), nullptr)) throw std::runtime_error("cannot make " + name);
  return folder.In(name);
}

// 3*2^n-1 is prime for n = 458, 470, 827 and 155930, as the published tables have it; the long one leaves
// time for a stop.
const std::string kInput = "entr" + kE + "es.txt", kOutput = "Primzahlen " + kDash + " f" + kUe + "r.txt";
const std::string kCandidates = "1000:M:1:2:2\r\n3 458\r\n3 471\r\n3 155930\r\n3 827\r\n";
const std::string kPrimes = "1000:M:1:2:2\r\n3 458\r\n3 155930\r\n3 827\r\n";
const std::string kResults = "r" + kE + "sultats " + kDash + " " + kSz + ".txt";

/// A work whose files all have such names, in the working folder.
void WriteWork(const TestFolder& work) {
  work.Write(kInput, kCandidates);
  work.WriteSettings("results.txt=" + kResults + "\nWorkDone=0\nPgenInputFile=" + kInput +
                     "\nPgenOutputFile=" + kOutput + '\n');
}

/// Waits for the end of the work whose settings are at `settings`, stopping it once along the way and going
/// on with Continue; then every prime is in the output file and the results file, each once.
void WorkToTheEnd(Program& program, const TestFolder& work, const TestFolder& settings_folder,
                  const std::string& settings = "vok.ini") {
  ASSERT_NO_THROW(work.WaitForText(kResults, "Bit 1000 / 155932")) << "the work did not begin";
  program.Command(ID_STOP);
  program.WaitUntilIdle();
  EXPECT_TRUE(work.HasSaveFile());
  EXPECT_EQ(settings_folder.Setting("PgenLine", settings), "3");
  program.Command(ID_CONTINUE);
  WaitUntil("the end of the work", [&] { return settings_folder.Setting("WorkDone", settings) == "1"; });
  program.WaitUntilIdle();
  EXPECT_EQ(work.Read(kOutput), kPrimes);
  const std::string results = work.Read(kResults);
  for (const char* n : {"458", "155930", "827"}) {
    const std::string line = std::string("3*2^") + n + "-1 is a probable prime.";
    EXPECT_EQ(results.find(line), results.rfind(line)) << results;
    EXPECT_TRUE(Contains(results, line)) << results;
  }
  EXPECT_FALSE(work.HasSaveFile());
  EXPECT_EQ(program.Exit(), 0u);
}

// `vok.exe -W "...\Müller Straße\W"`, started from another folder.
TEST(NamesOfTheProgram, AWorkingFolderOfSuchANameIsWorkedToTheEnd) {
  const TestFolder home;
  const TestFolder work = MadeIn(MadeIn(home, "M" + kUe + "ller Stra" + kSz + "e"), "W");
  WriteWork(work);
  Program program(home, "-W \"" + work.path() + '"');
  WorkToTheEnd(program, work, work);
}

// The program in its own folder "Zähler für Primzahlen", started without -W.
TEST(NamesOfTheProgram, ItsOwnFolderOfSuchANameIsWorkedToTheEnd) {
  const TestFolder home;
  const TestFolder work = MadeIn(home, "Z" + kAe + "hler f" + kUe + "r Primzahlen");
  WriteWork(work);
  Program program(work);
  WorkToTheEnd(program, work, work);
}

// A settings file by the route "..\Réglages – été\réel.ini".
TEST(NamesOfTheProgram, ASettingsRouteOfSuchANameIsWorkedToTheEnd) {
  const TestFolder home;
  const TestFolder work = MadeIn(home, "W");
  const std::string route_folder = "R" + kE + "glages " + kDash + " " + kE + "t" + kE;
  const TestFolder settings_folder = MadeIn(home, route_folder);
  const std::string settings = "r" + kE + "el.ini";
  work.Write(kInput, kCandidates);
  work.WriteSettings("results.txt=" + kResults + "\nprime.ini=..\\" + route_folder + '\\' + settings + '\n');
  settings_folder.WriteSettings("WorkDone=0\nPgenInputFile=" + kInput + "\nPgenOutputFile=" + kOutput + '\n',
                                settings);
  Program program(work);
  WorkToTheEnd(program, work, settings_folder, settings);
}

// -W L, where L is a link to a folder whose name the code page cannot hold ("Ж"): the system's final name of
// the folder is none that the program can use, and the link's name, which leads there, stands in for it.
TEST(NamesOfTheProgram, ALinkToAFolderWhoseNameTheCodePageCannotHoldIsWorkedByTheLinksName) {
  const TestFolder home;
  home.RunShell("mkdir '\xD0\x96' && ln -s '\xD0\x96' L");
  const ShellAtEnd unlink(home, "rm -f L");
  const TestFolder work = home.In("L");
  WriteWork(work);
  Program program(home, "-W \"" + work.path() + '"');
  WorkToTheEnd(program, work, work);
}

// The folder of the settings route "été\vok.ini" is not there: the refusal names it as the code page spells
// it.
TEST(NamesOfTheProgram, AMessageNamesSuchAFolderAsTheCodePageSpellsIt) {
  const TestFolder home;
  const TestFolder work = MadeIn(MadeIn(home, "M" + kUe + "ller Stra" + kSz + "e"), "W");
  const std::string missing = kE + "t" + kE;
  work.WriteSettings("prime.ini=" + missing + "\\vok.ini\n");
  Program program(home, "-W \"" + work.path() + '"');
  std::string said;
  ASSERT_NO_THROW(said = program.CloseMessageBox());
  EXPECT_EQ(said, "Cannot lock the folder \"" + work / missing + "\": it is not there.");
  EXPECT_EQ(program.WaitForExitCode(), 1u);
}

/// What the program says of a name that holds "ő", which the code page cannot hold and shows as "?".
std::string Beyond(const std::string& what, const std::string& name, const std::string& holder = "its name") {
  return "Cannot " + what + " \"" + name + "\": " + holder +
         " holds a letter, shown as ?, that the code page 1252 cannot hold.";
}

// Windows would hand the program "No" for "Nő", which the code page cannot hold; here "No" is a folder
// of its own, with a work. The program refuses the name and says why, and works no folder.
TEST(NamesOfTheProgram, ALetterThatTheCodePageCannotHoldIsRefusedAndNoLookAlikeIsWorked) {
  const TestFolder home;
  const TestFolder look_alike = MadeIn(home, "No");
  WriteWork(look_alike);
  ASSERT_TRUE(CreateDirectoryW((Widened(home.path()) + L"\\N\u0151").c_str(), nullptr));
  const std::wstring program = Widened(Install(home));
  const struct {
    std::wstring arguments;
    std::string said;
  } kCases[] = {
      {L"-W \"" + Widened(home.path()) + L"\\N\u0151\"", Beyond("enter the folder", home / "N?")},
      {L"\"-W" + Widened(home.path()) + L"\\N\u0151\"", Beyond("enter the folder", home / "N?")},
      {L"-W No -Wn\u0151", Beyond("enter the folder", "n?")},
      {L"-W No n\u0151.txt", Beyond("take the argument", "n?.txt", "it")},
  };
  for (const auto& c : kCases) {
    Program refused(program, c.arguments, home);
    std::string said;
    ASSERT_NO_THROW(said = refused.CloseMessageBox()) << c.said;
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(refused.WaitForExitCode(), 1u) << c.said;
  }
  EXPECT_EQ(look_alike.Read(kResults), "");
  EXPECT_EQ(look_alike.Setting("PgenLine"), "none");

  // The program's own folder, which it works without -W.
  const std::wstring folder = Widened(home.path()) + L"\\Programme \u0151";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(program.c_str(), (folder + L"\\vok.exe").c_str(), FALSE));
  Program in_its_folder(folder + L"\\vok.exe", L"", home);
  std::string said;
  ASSERT_NO_THROW(said = in_its_folder.CloseMessageBox());
  EXPECT_EQ(said, Beyond("enter the program's folder", home / "Programme ?"));
  EXPECT_EQ(in_its_folder.WaitForExitCode(), 1u);
}

}  // namespace
}  // namespace vok::test
