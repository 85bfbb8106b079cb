// The real program at work: starting, stopping, restarting and leaving.
#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/names.h"

namespace vok::test {
namespace {

/// The marks so far. Only a test that never went back has exactly those of 1000, 2000, 3000 and so on.
int CountMarksInOrder(const TestFolder& folder) {
  std::istringstream results(folder.Read("results.txt"));
  int marks = 0;
  for (std::string line; std::getline(results, line) && !results.eof();) {
    if (line.starts_with("Bit ")) {
      EXPECT_EQ(std::stoi(line.substr(4)), ++marks * 1000);
    }
  }
  return marks;
}

void WaitForAnotherMark(const TestFolder& folder) {
  const int before = CountMarksInOrder(folder);
  folder.WaitForText("results.txt", "Bit " + std::to_string((before + 1) * 1000) + " /");
}

int PriorityOf(DWORD thread_id) {
  const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread_id);
  const int priority = GetThreadPriority(thread);
  CloseHandle(thread);
  return priority;
}

TEST(Work, InputDataTestsAFileToItsEnd) {
  const TestFolder folder;
  folder.WriteSettings("");
  // 3*2^n-1 is prime for n = 458, 470, 827 and 1274.
  folder.Write("caf\xE9.txt", "1000:M:1:2:2\r\n3 458\r\n3 470\r\n3 471\r\n3 827\r\n3 1000\r\n3 1274\r\n");
  Program program(folder);
  program.WaitUntilIdle();
  EXPECT_EQ(program.Title(), "VOK - IDLE");

  const OpenDialog dialog = program.Open(ID_INPUT_DATA, "Test Data");
  dialog.Type(IDC_PGEN_INPUT_FILE, folder / "caf\xE9.txt");
  dialog.Type(IDC_PGEN_OUTPUT_FILE, "primes.txt");
  dialog.Type(IDC_PGEN_LINE, "second");
  EXPECT_EQ(dialog.Refusal(), "Please enter an integer.");
  dialog.Type(IDC_PGEN_LINE, "2");
  dialog.Close(IDOK);

  folder.WaitForSetting("WorkDone", "1");
  EXPECT_EQ(folder.Read("primes.txt"), "1000:M:1:2:2\r\n3 470\r\n3 827\r\n3 1274\r\n");
  EXPECT_TRUE(Contains(folder.Read("results.txt"), "3*2^1274-1 is a probable prime.\r\n"));
  EXPECT_TRUE(Contains(folder.Read("vok.ini"), "\r\nExpr=Not yet implemented\r\n"));
  EXPECT_EQ(program.Exit(), 0u);
}

// A name that the code page cannot hold, typed, or dropped and so shown with "?" for the letter, would be
// taken with "?" or a look-alike in the letter's place, which names no file or another one. The dialog
// refuses it, as a -W folder of such a name is refused, and the work stays as it was.
TEST(Work, InputDataRefusesAFileNameThatTheCodePageCannotHold) {
  const TestFolder folder;
  folder.WriteSettings("PgenInputFile=in.txt\nPgenOutputFile=out.txt\nPgenLine=7\n");
  Program program(folder);
  program.WaitUntilIdle();
  const std::wstring typed = Widened(folder.path()) + L"\\Kandidaten \u0151.txt";
  const std::string shown = folder / "Kandidaten ?.txt";
  const OpenDialog dialog = program.Open(ID_INPUT_DATA, "Test Data");
  for (const auto& [id, file] : {std::pair{IDC_PGEN_INPUT_FILE, "input"}, {IDC_PGEN_OUTPUT_FILE, "output"}}) {
    const std::string said = std::string("Cannot take the ") + file + " file \"" + shown +
                             "\": its name holds a letter, shown as ?, that the code page " +
                             std::to_string(GetACP()) + " cannot hold.";
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(dialog.Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()),
                                    SMTO_NORMAL, kTimeLimitMs, &result));
    EXPECT_EQ(dialog.Refusal(), said) << "typed";
    dialog.Type(id, shown);
    EXPECT_EQ(dialog.Refusal(), said) << "dropped";
    dialog.Type(id, file + std::string(".txt"));
  }
  dialog.Close(IDCANCEL);
  EXPECT_EQ(folder.Setting("PgenInputFile"), "in.txt");
  EXPECT_EQ(folder.Setting("PgenLine"), "7");
  EXPECT_EQ(program.Exit(), 0u);
}

TEST(Work, StopSavesAndContinueGoesOnFromThere) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent}, "OutputIterations=100\n");
  Program program(folder);
  WaitForAnotherMark(folder);
  EXPECT_TRUE(program.Title().ends_with("% of 3*2^1000000-1")) << program.Title();

  ShowWindow(program.Window(), SW_SHOWNORMAL);
  PostMessageA(program.Window(), WM_KEYDOWN, VK_ESCAPE, 0);
  program.WaitUntilIdle();
  EXPECT_TRUE(folder.HasSaveFile());

  program.Command(ID_CONTINUE);
  WaitForAnotherMark(folder);
  CountMarksInOrder(folder);
}

TEST(Work, ANewPriorityRestartsTheWorkerAndTheSameOneDoesNot) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent});
  Program program(folder);
  WaitForAnotherMark(folder);
  const DWORD first_worker = program.WorkerThread();

  program.Open(ID_PRIORITY, "Set Priority").Close(IDOK);
  WaitForAnotherMark(folder);
  EXPECT_EQ(program.WorkerThread(), first_worker);
  EXPECT_FALSE(folder.HasSaveFile());

  const OpenDialog dialog = program.Open(ID_PRIORITY, "Set Priority");
  dialog.Type(IDC_PRIORITY, "2");
  dialog.Close(IDOK);
  folder.WaitForSetting("Priority", "2");
  WaitForAnotherMark(folder);
  EXPECT_EQ(GetPriorityClass(program.process()), DWORD{IDLE_PRIORITY_CLASS});
  EXPECT_EQ(PriorityOf(program.WorkerThread()), THREAD_PRIORITY_LOWEST);
  CountMarksInOrder(folder);
}

TEST(Work, ExitDuringATestSavesItAndTheWindowsPlace) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent}, "OutputIterations=1\n");  // so that the worker needs the window
  const RECT place = {30, 40, 530, 340};
  {
    Program program(folder, "", SW_SHOWNORMAL);
    MoveWindow(program.Window(), place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    WaitForAnotherMark(folder);
    program.Open(ID_PREFERENCES, "Preferences");
    EXPECT_EQ(program.Exit(), 0u);
  }
  EXPECT_TRUE(folder.HasSaveFile());

  Program program(folder, "", SW_SHOWNORMAL);
  RECT restored;
  GetWindowRect(program.Window(), &restored);
  EXPECT_TRUE(EqualRect(&restored, &place)) << folder.Read("vok.ini");
  WaitForAnotherMark(folder);
  CountMarksInOrder(folder);
}

TEST(Work, TheEndOfTheSessionSavesTheTestBeforeItIsAnswered) {
  const TestFolder folder;
  folder.WriteWork({kEndlessExponent});
  Program program(folder);
  WaitForAnotherMark(folder);
  Send(program.Window(), WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(folder.HasSaveFile());
  SendMessageA(program.Window(), WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(folder.HasSaveFile());
  EXPECT_EQ(program.WaitForExitCode(), 0u);
}

}  // namespace
}  // namespace vok::test
