// The real program among files that the user keeps at names that it also uses, and beside a script that
// writes its settings file.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"

namespace vok::test {
namespace {

/// 3*2^2208+1, a prime whose saves are named z1170564, in decimal.
std::string Digits() {
  std::vector<int> digits = {3};  // lowest first
  for (int bit = 0; bit < 2208; ++bit) {
    int carry = 0;
    for (int& digit : digits) {
      digit = digit * 2 + carry;
      carry = digit / 10;
      digit %= 10;
    }
    if (carry) digits.push_back(carry);
  }
  ++digits[0];  // the last digit of 3*2^2208 is even
  std::string text;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) text += static_cast<char>('0' + *digit);
  return text;
}

TEST(UsersFiles, ANumberFileAtTheNameOfItsSaveOrOfTheProgramsFilesIsKept) {
  const std::string digits = Digits() + "\r\n";
  // The identity of the number, as the Linux tests compute it.
  const std::string spare = "z1170564.851B9F5150D9FE57";
  const struct {
    const char *file, *argument, *answer;
    int exit_code;
  } kCases[] = {
      {"z1170564", "z1170564", "1\r\n", 0},       {"z1170564", ".\\z1170564", "1\r\n", 0},
      {"z1170564", "Z1170564.", "1\r\n", 0},      {"z1170564", "link", "1\r\n", 0},
      {"y1170564", "y1170564", "1\r\n", 0},       {spare.c_str(), spare.c_str(), "1\r\n", 0},
      {"vok.ini.tmp", "vok.ini.tmp", "1\r\n", 0}, {"vok.ini", "vok.ini", "", -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.argument);
    const TestFolder folder;
    folder.WriteSettings("");
    folder.Write(c.file, digits);
    if (c.argument == std::string("link")) folder.RunShell("ln -s z1170564 link");
    EXPECT_EQ(static_cast<int>(Program(folder, c.argument).WaitForExitCode()), c.exit_code);
    EXPECT_EQ(folder.Read("stdout.txt"), c.answer);
    EXPECT_EQ(folder.Read(c.file), digits);
    // Once its file is gone, Wine would show the link as nothing at all, and could not remove it.
    if (c.argument == std::string("link")) folder.RunShell("rm link");
  }
}

// The work is refused, and the settings written at the exit go past the file.
TEST(UsersFiles, AFileOfTheWorkAtTheTemporarySettingsNameIsWholeAfterTheExit) {
  const std::string candidates = "1000:P:1:2\r\n3 2208\r\n";
  for (const char* role : {"PgenInputFile", "PgenOutputFile", "results.txt"}) {
    SCOPED_TRACE(role);
    const TestFolder folder;
    folder.Write("in.txt", candidates);
    folder.Write("vok.ini.tmp", candidates);
    folder.WriteSettings(std::string(role) +
                         "=vok.ini.tmp\nWorkDone=0\nPgenInputFile=in.txt\n"
                         "PgenOutputFile=out.txt\n");
    Program program(folder);
    program.WaitUntilIdle();
    EXPECT_EQ(program.Exit(), 0u);
    EXPECT_EQ(folder.Read("vok.ini.tmp").substr(0, candidates.size()), candidates);
    EXPECT_NE(folder.Setting("Left"), "none");
  }
}

// As a script that empties the file and writes it a line at a time, with pauses of half a second.
TEST(UsersFiles, ASettingsFileWrittenALineAtATimeLosesNoKey) {
  const TestFolder folder;
  std::string candidates = "1000:P:1:2\r\n";
  // Each line takes a moment, so that a rename seldom meets the script's opening of the file.
  for (int k = 3; k < 2'000; k += 2) candidates += std::to_string(k) + " 8000\r\n";
  folder.Write("in.txt", candidates);
  folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
  Program program(folder);
  folder.WaitForText("results.txt", "*2^8000+1 is ");

  const std::vector<std::string> lines = {"PgenInputFile=in.txt",
                                          "PgenOutputFile=out.txt",
                                          "WorkDone=0",
                                          "BootDelay=0",
                                          "TrayIcon=0",
                                          "Priority=9",
                                          "Note=kept"};
  const HANDLE writer = CreateFileA((folder / "vok.ini").c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  for (const std::string& line : lines) {
    Sleep(500);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(writer, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  CloseHandle(writer);
  // The program goes on with the file once it has held still for a second.
  Sleep(1500);
  EXPECT_EQ(program.Exit(), 0u);
  const std::string settings = folder.Read("vok.ini");
  for (const std::string& line : lines) EXPECT_TRUE(Contains(settings, line + "\r\n")) << settings;
  EXPECT_NE(folder.Setting("PgenLine"), "none") << settings;
}

// Users edit vok.ini and exit at once, so that the next start takes the new settings. The program keeps its
// place after every line here, and the edit makes it wait for the file to hold still, also after the Exit.
TEST(UsersFiles, AnEditJustBeforeTheExitIsKeptAndSoIsThePlace) {
  std::string candidates = "1000:P:1:2\r\n";
  for (int k = 3; k < 2'000; k += 2) candidates += std::to_string(k) + " 8000\r\n";
  enum class Edit { kAppended, kRenamedOver, kRewrittenALineAtATime };
  const std::vector<std::string> rewritten = {"PgenInputFile=in.txt", "PgenOutputFile=out.txt", "WorkDone=0",
                                              "Note=kept"};
  for (const Edit edit : {Edit::kAppended, Edit::kRenamedOver, Edit::kRewrittenALineAtATime}) {
    for (const DWORD exit_ms : {200, 600}) {
      const bool renamed = edit == Edit::kRenamedOver;
      SCOPED_TRACE(std::string(edit == Edit::kAppended ? "appended"
                               : renamed               ? "renamed over"
                                                       : "rewritten a line at a time, 0.2 s apart") +
                   ", Exit at " + std::to_string(exit_ms));
      const TestFolder folder;
      folder.Write("in.txt", candidates);
      folder.WriteSettings("WorkDone=0\nPgenInputFile=in.txt\nPgenOutputFile=out.txt\n");
      Program program(folder);
      folder.WaitForText("results.txt", "*2^8000+1 is ");
      // Just after the program has kept its place, so that the edit does not fall into the moment between its
      // last look and its rename, which nothing guards.
      const std::string place = folder.Setting("PgenLine");
      WaitUntil("a new place", [&] { return folder.Setting("PgenLine") != place; });
      std::thread rewriter;
      if (edit == Edit::kRewrittenALineAtATime) {
        rewriter = std::thread([&] {
          const HANDLE file = CreateFileA((folder / "vok.ini").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
          for (const std::string& line : rewritten) {
            if (&line != &rewritten.front()) Sleep(200);
            const std::string text = line + "\r\n";
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
          }
          CloseHandle(file);
        });
      } else if (renamed) {
        folder.Write("edited.ini", folder.Read("vok.ini") + "Note=kept\r\n");
        ASSERT_TRUE(MoveFileExA((folder / "edited.ini").c_str(), (folder / "vok.ini").c_str(),
                                MOVEFILE_REPLACE_EXISTING));
      } else {
        const HANDLE file = CreateFileA((folder / "vok.ini").c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "Note=kept\r\n", 11, &written, nullptr);
        CloseHandle(file);
      }
      Sleep(exit_ms);
      EXPECT_EQ(program.Exit(), 0u);
      if (rewriter.joinable()) rewriter.join();
      const std::string settings = folder.Read("vok.ini"), results = folder.Read("results.txt");
      EXPECT_TRUE(Contains(settings, "Note=kept\r\n")) << settings;
      if (edit == Edit::kRewrittenALineAtATime) {
        for (const std::string& line : rewritten) EXPECT_TRUE(Contains(settings, line + "\r\n")) << settings;
      }
      int done = 0;
      for (size_t at = 0; (at = results.find("*2^8000+1 is ", at)) != results.npos; ++at) ++done;
      const bool place_kept = !Contains(results, "but its place cannot be kept");
      EXPECT_EQ(folder.Setting("PgenLine"), std::to_string(place_kept ? done + 1 : done)) << results;
    }
  }
}

// The Exit is a stop for the settings also when no work is running: a script that goes on rewriting vok.ini
// a line at a time, 0.2 s apart, holds it up only for the few seconds of a stop, and keeps its file.
TEST(UsersFiles, AnExitWhileIdleWaitsOnlyTheStopsFewSecondsForAScriptThatKeepsWriting) {
  const TestFolder folder;
  folder.WriteSettings("");
  Program program(folder);
  program.WaitUntilIdle();
  std::atomic<bool> exited = false;
  std::thread rewriter([&] {
    const HANDLE file = CreateFileA((folder / "vok.ini").c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Longer than the longest wait, unless the program is gone before.
    for (int line = 0; line < 150 && !exited; ++line) {
      const std::string text = "Note" + std::to_string(line) + "=kept\r\n";
      DWORD written = 0;
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      Sleep(200);
    }
    CloseHandle(file);
  });
  Sleep(500);
  const ULONGLONG exit_at = GetTickCount64();
  EXPECT_EQ(program.Exit(), 0u);
  const ULONGLONG waited_ms = GetTickCount64() - exit_at;
  exited = true;
  rewriter.join();
  EXPECT_LT(waited_ms, 8'000u);
  const std::string settings = folder.Read("vok.ini"), results = folder.Read("results.txt");
  EXPECT_TRUE(Contains(settings, "Note0=kept\r\nNote1=kept\r\n")) << settings;
  EXPECT_FALSE(Contains(settings, "Left=")) << settings;
  EXPECT_TRUE(Contains(results, "vok.ini was being written at the stop; Left=")) << results;
}

}  // namespace
}  // namespace vok::test
