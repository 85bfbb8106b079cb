// Names that hold letters beyond ASCII, which the Windows program takes, keeps and shows in the system's
// ANSI code page from the start to the end of a work.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/paths.h"
#include "app/program.h"
#include "platform/names.h"

namespace vok::test {
namespace {

// The names below are spelled in the bytes of a code page. In 1252 each letter is a byte: "ä", "ü", "ß", "é"
// and the en dash, which is 0x96 there.
const std::string kAe = "\xE4", kUe = "\xFC", kSz = "\xDF", kE = "\xE9", kDash = "\x96";
// In 932 these letters are two bytes each, and the second byte of "ソ", "表", "能" and "十" is 0x5C, which is
// also "\".
const std::string kDocuments = "\x83\x68\x83\x4C\x83\x85\x83\x81\x83\x93\x83\x67";  // ドキュメント
const std::string kSoftware = "\x83\x5C\x83\x74\x83\x67";                           // ソフト
const std::string kTable = "\x95\x5C", kTen = "\x8F\x5C";                           // 表, 十
const std::string kSpreadsheet = kTable + "\x8C\x76\x8E\x5A";                       // 表計算
const std::string kAbility = "\x94\x5C\x97\xCD", kSetting = "\x90\xDD\x92\xE8";     // 能力, 設定
// In 1251, Cyrillic.
const std::string kDocumenty = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB";                  // Документы
const std::string kPrimeNumbers = "\xCF\xF0\xEE\xF1\xF2\xFB\xE5 \xF7\xE8\xF1\xEB\xE0";  // Простые числа
const std::string kNastroiki = "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8";                  // Настройки
const std::string kMine = "\xEC\xEE\xE9";                                               // мой

// Each run of the suite says which code page its locale gives.
TEST(Names, TheSuiteRunsUnderTheCodePageOfItsLocale) {
  const char* const expected = std::getenv("VOK_CODE_PAGE");
  ASSERT_TRUE(expected) << "run this through CTest";
  EXPECT_EQ(GetACP(), std::stoul(expected));
}

// A row of a code page is taken under that code page only; 0 is any.
TEST(Names, AreTakenApartAtTheLastSeparatorWithTheRootKeptWhole) {
  const std::string e = kE, dash = kDash;
  const struct {
    UINT code_page;
    std::string name, folder, last;
  } kCases[] = {
      {0, "vok.ini", "", "vok.ini"},
      {0, "W\\vok.ini", "W", "vok.ini"},
      {0, "W/vok.ini", "W", "vok.ini"},
      {0, "W\\\\vok.ini", "W", "vok.ini"},
      {0, "W\\", "W", ""},
      {0, "C:\\vok.ini", "C:\\", "vok.ini"},
      {0, "C:\\", "C:\\", ""},
      {0, "C:\\\\W", "C:\\", "W"},
      {0, "C:", "C:", ""},
      {0, "C:vok.ini", "C:", "vok.ini"},
      {0, "\\vok.ini", "\\", "vok.ini"},
      {0, "\\\\server\\share\\vok.ini", "\\\\server\\share\\", "vok.ini"},
      {0, "\\\\server\\share\\", "\\\\server\\share\\", ""},
      {0, "\\\\server\\share", "\\\\server\\share", ""},
      {1252, "C:\\M" + kUe + "ller\\R" + e + " " + dash + " " + e + "t" + e + "\\r" + e + "el.ini",
       "C:\\M" + kUe + "ller\\R" + e + " " + dash + " " + e + "t" + e, "r" + e + "el.ini"},
      {932, "C:\\" + kDocuments + "\\" + kSoftware + "\\" + kSpreadsheet,
       "C:\\" + kDocuments + "\\" + kSoftware, kSpreadsheet},
      {932, "..\\" + kAbility + "\\" + kSetting + ".ini", "..\\" + kAbility, kSetting + ".ini"},
      {932, "C:\\" + kDocuments + "\\" + kTable, "C:\\" + kDocuments, kTable},
      {932, kTable + "\\\\" + kTen, kTable, kTen},
      {932, kTable + "\\", kTable, ""},
      {932, "\\\\" + kSoftware + "\\" + kTable + "\\" + kTen, "\\\\" + kSoftware + "\\" + kTable + "\\",
       kTen},
      {932, "\\\\" + kSoftware + "\\" + kTable, "\\\\" + kSoftware + "\\" + kTable, ""},
      {1251, "C:\\" + kDocumenty + "\\" + kPrimeNumbers, "C:\\" + kDocumenty, kPrimeNumbers},
      {1251, "..\\" + kNastroiki + "\\" + kMine + ".ini", "..\\" + kNastroiki, kMine + ".ini"},
  };
  for (const auto& c : kCases) {
    if (c.code_page != 0 && c.code_page != GetACP()) continue;
    EXPECT_EQ(FolderPart(c.name), c.folder) << c.name;
    EXPECT_EQ(LastPart(c.name), c.last) << c.name;
  }
}

TEST(Names, ArePutTogetherWithOneSeparatorUnlessTheFolderIsADrivesCurrentOne) {
  const struct {
    UINT code_page;
    std::string folder, last, name;
  } kCases[] = {
      {0, "", "vok.ini", "vok.ini"},
      {0, "W", "vok.ini", "W\\vok.ini"},
      {0, "W\\", "vok.ini", "W\\vok.ini"},
      {0, "W/", "vok.ini", "W/vok.ini"},
      {0, "C:\\", "vok.ini", "C:\\vok.ini"},
      {0, "C:", "vok.ini", "C:vok.ini"},
      {0, "\\\\server\\share\\", "vok.ini", "\\\\server\\share\\vok.ini"},
      {1252, "C:\\M" + kUe + "ller", kE + "t" + kE + " " + kDash,
       "C:\\M" + kUe + "ller\\" + kE + "t" + kE + " " + kDash},
      {932, "C:\\" + kSoftware + "\\" + kTable, "vok.lock",
       "C:\\" + kSoftware + "\\" + kTable + "\\vok.lock"},
      {932, kTen, kTable, kTen + "\\" + kTable},
      {1251, "C:\\" + kDocumenty, kMine + ".ini", "C:\\" + kDocumenty + "\\" + kMine + ".ini"},
  };
  for (const auto& c : kCases) {
    if (c.code_page != 0 && c.code_page != GetACP()) continue;
    EXPECT_EQ(NameIn(c.folder, c.last), c.name) << c.folder << " " << c.last;
  }
}

/// The names of a work as a user of the code page spells them.
struct Spelling {
  std::vector<std::string> work;       ///< the folders down to the working folder
  std::string own_folder;              ///< a folder of the program's own, worked without -W
  std::string route_folder, settings;  ///< of the settings route "..\<route_folder>\<settings>"
  std::string input, output, results;
  std::string missing;  ///< the name of a folder that is not there
};

/// In 932 each name of a folder ends in a letter whose second byte is that of "\".
const Spelling& SpellingOfTheCodePage() {
  static const Spelling k1252 = {
      {"M" + kUe + "ller Stra" + kSz + "e", "W"},
      "Z" + kAe + "hler f" + kUe + "r Primzahlen",
      "R" + kE + "glages " + kDash + " " + kE + "t" + kE,
      "r" + kE + "el.ini",
      "entr" + kE + "es.txt",
      "Primzahlen " + kDash + " f" + kUe + "r.txt",
      "r" + kE + "sultats " + kDash + " " + kSz + ".txt",
      kE + "t" + kE,
  };
  static const Spelling k932 = {
      {kDocuments, kSoftware, kSpreadsheet, kTable},
      kSoftware + " " + kTen,
      kAbility,
      kSetting + ".ini",
      "\x8C\xF3\x95\xE2.txt",                 // 候補.txt
      "\x91\x66\x90\x94 " + kTen + ".txt",    // 素数 十.txt
      "\x8C\x8B\x89\xCA " + kTable + ".txt",  // 結果 表.txt
      kAbility + kTable,
  };
  static const Spelling k1251 = {
      {kDocumenty, kPrimeNumbers},
      "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0",  // Программа
      kNastroiki,
      kMine + ".ini",
      "\xEA\xE0\xED\xE4\xE8\xE4\xE0\xF2\xFB.txt",             // кандидаты.txt
      "\xEF\xF0\xEE\xF1\xF2\xFB\xE5 " + kDash + " \xB8.txt",  // простые – ё.txt
      "\xF0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB.txt",         // результаты.txt
      "\xED\xE5\xF2",                                         // нет
  };
  switch (GetACP()) {
    case 932:
      return k932;
    case 1251:
      return k1251;
    default:
      return k1252;
  }
}

/// Makes the folder in the code page's spelling of its name.
TestFolder MadeIn(const TestFolder& folder, const std::string& name) {
  if (!CreateDirectoryA((folder / name).c_str(), nullptr)) throw std::runtime_error("cannot make " + name);
  return folder.In(name);
}

/// Makes the folders of the names, each in the one before.
TestFolder MadeIn(const TestFolder& folder, const std::vector<std::string>& names) {
  TestFolder made = folder;
  for (const std::string& name : names) made = MadeIn(made, name);
  return made;
}

// 3*2^n-1 is prime for n = 458, 470, 827 and 155930, as the published tables have it; the long one leaves
// time for a stop.
const std::string kCandidates = "1000:M:1:2:2\r\n3 458\r\n3 471\r\n3 155930\r\n3 827\r\n";
const std::string kPrimes = "1000:M:1:2:2\r\n3 458\r\n3 155930\r\n3 827\r\n";

/// A work whose files all have such names, in the working folder.
void WriteWork(const TestFolder& work) {
  const Spelling& names = SpellingOfTheCodePage();
  work.Write(names.input, kCandidates);
  work.WriteSettings("results.txt=" + names.results + "\nWorkDone=0\nPgenInputFile=" + names.input +
                     "\nPgenOutputFile=" + names.output + '\n');
}

/// Waits for the end of the work whose settings are at `settings`, stopping it once along the way and going
/// on with Continue; then every prime is in the output file and the results file, each once. The lock file
/// lies in the settings file's folder.
void WorkToTheEnd(Program& program, const TestFolder& work, const TestFolder& settings_folder,
                  const std::string& settings = "vok.ini") {
  const Spelling& names = SpellingOfTheCodePage();
  ASSERT_NO_THROW(work.WaitForText(names.results, "Bit 1000 / 155932")) << "the work did not begin";
  EXPECT_NE(GetFileAttributesA((settings_folder / "vok.lock").c_str()), INVALID_FILE_ATTRIBUTES);
  program.Command(ID_STOP);
  program.WaitUntilIdle();
  EXPECT_TRUE(work.HasSaveFile());
  EXPECT_EQ(settings_folder.Setting("PgenLine", settings), "3");
  program.Command(ID_CONTINUE);
  WaitUntil("the end of the work", [&] { return settings_folder.Setting("WorkDone", settings) == "1"; });
  program.WaitUntilIdle();
  EXPECT_EQ(work.Read(names.output), kPrimes);
  const std::string results = work.Read(names.results);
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
  const TestFolder work = MadeIn(home, SpellingOfTheCodePage().work);
  WriteWork(work);
  Program program(home, "-W \"" + work.path() + '"');
  WorkToTheEnd(program, work, work);
}

// The program in its own folder "Zähler für Primzahlen", started without -W.
TEST(NamesOfTheProgram, ItsOwnFolderOfSuchANameIsWorkedToTheEnd) {
  const TestFolder home;
  const TestFolder work = MadeIn(home, SpellingOfTheCodePage().own_folder);
  WriteWork(work);
  Program program(work);
  WorkToTheEnd(program, work, work);
}

// A settings file by the route "..\Réglages – été\réel.ini".
TEST(NamesOfTheProgram, ASettingsRouteOfSuchANameIsWorkedToTheEnd) {
  const Spelling& names = SpellingOfTheCodePage();
  const TestFolder home;
  const TestFolder work = MadeIn(home, "W");
  const TestFolder settings_folder = MadeIn(home, names.route_folder);
  work.Write(names.input, kCandidates);
  work.WriteSettings("results.txt=" + names.results + "\nprime.ini=..\\" + names.route_folder + '\\' +
                     names.settings + '\n');
  settings_folder.WriteSettings(
      "WorkDone=0\nPgenInputFile=" + names.input + "\nPgenOutputFile=" + names.output + '\n', names.settings);
  Program program(work);
  WorkToTheEnd(program, work, settings_folder, names.settings);
}

// -W L, where L is a link to a folder whose name the code page cannot hold ("ő"): the system's final name of
// the folder is none that the program can use, and the link's name, which leads there, stands in for it.
TEST(NamesOfTheProgram, ALinkToAFolderWhoseNameTheCodePageCannotHoldIsWorkedByTheLinksName) {
  const TestFolder home;
  home.RunShell("mkdir '\xC5\x91' && ln -s '\xC5\x91' L");
  const ShellAtEnd unlink(home, "rm -f L");
  const TestFolder work = home.In("L");
  WriteWork(work);
  Program program(home, "-W \"" + work.path() + '"');
  WorkToTheEnd(program, work, work);
}

// The folder of the settings route "été\vok.ini" is not there: the refusal names it as the code page spells
// it.
TEST(NamesOfTheProgram, AMessageNamesSuchAFolderAsTheCodePageSpellsIt) {
  const Spelling& names = SpellingOfTheCodePage();
  const TestFolder home;
  const TestFolder work = MadeIn(home, names.work);
  work.WriteSettings("prime.ini=" + names.missing + "\\vok.ini\n");
  Program program(home, "-W \"" + work.path() + '"');
  std::string said;
  ASSERT_NO_THROW(said = program.CloseMessageBox());
  EXPECT_EQ(said, "Cannot lock the folder \"" + work / names.missing + "\": it is not there.");
  EXPECT_EQ(program.WaitForExitCode(), 1u);
}

/// What the program says of a name that holds "ő", which none of the code pages can hold, and shows as "?".
std::string Beyond(const std::string& what, const std::string& name, const std::string& holder = "its name") {
  return "Cannot " + what + " \"" + name + "\": " + holder +
         " holds a letter, shown as ?, that the code page " + std::to_string(GetACP()) + " cannot hold.";
}

// Windows would hand the program "No" for "Nő", which the code page cannot hold; here "No" is a folder
// of its own, with a work. The program refuses the name and says why, and works no folder. The switches
// are read as the program reads them to work, of either case and with their values joined or apart.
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
      {L"-W No -wn\u0151", Beyond("enter the folder", "n?")},
      {L"-w No -w n\u0151", Beyond("enter the folder", "n?")},
      {L"-A1-wn\u0151", Beyond("enter the folder", "n?")},
      {L"-W No n\u0151.txt", Beyond("take the argument", "n?.txt", "it")},
      {L"-W No -A n\u0151", Beyond("take the argument", "n?", "it")},
      {L"-W No -x\u0151", Beyond("take the argument", "-x?", "it")},
  };
  for (const auto& c : kCases) {
    Program refused(program, c.arguments, home);
    std::string said;
    ASSERT_NO_THROW(said = refused.CloseMessageBox()) << c.said;
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(refused.WaitForExitCode(), 1u) << c.said;
  }
  EXPECT_EQ(look_alike.Read(SpellingOfTheCodePage().results), "");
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
