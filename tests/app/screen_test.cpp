// The screen lines, their painting, the title and the status icons.
#include <thread>

#include "app/shell.h"
#include "driver/screen.h"

namespace vok::test {
namespace {

using Screen = Shell;

// A line may come in pieces, and one too long for the window is broken into lines that it keeps whole: here
// a word without a separator where the line is full, and a message at a space and after a separator.
TEST_F(Screen, LinesAreBuiltInPiecesAndBrokenIntoLinesThatFit) {
  const std::string f120(120, 'f');
  PrintToScreen("one\n\ntw");
  PrintToScreen("o\n" + std::string(100, 'x'));
  PrintToScreen(std::string(100, 'y') + "\nError reading INI file: C:\\" + f120);
  PrintToScreen("\\real.ini, which is longer\nunfinished");
  EXPECT_EQ(LastLines(8), "one\n\ntwo\n" + std::string(100, 'x') + std::string(27, 'y') + '\n' +
                              std::string(73, 'y') + "\nError reading INI file:\nC:\\" + f120 +
                              "\\\nreal.ini, which is longer\n");
}

// In code page 932 a letter of two bytes takes two of the window's 127 columns, which are its bytes.
using ScreenInCodePage932 = Shell;
TEST_F(ScreenInCodePage932, ANameOfWideLettersIsBrokenBetweenLetters) {
  if (GetACP() != 932) GTEST_SKIP() << "the code page is " << GetACP();
  std::string ta63;
  for (int i = 0; i < 63; ++i)
    ta63 +=
        "\x93"
        "c";  // 田
  const std::string ta7 = ta63.substr(0, 14);
  PrintToScreen("Cannot enter the folder C:\\" + ta63 + ta7 + ".\n");
  EXPECT_EQ(LastLines(4), "Cannot enter the folder\nC:\\\n" + ta63 + '\n' + ta7 + ".\n");
}

TEST_F(Screen, TheProgressLineIsRewrittenWhereverItHasScrolledTo) {
  ReserveProgressLine();
  RewriteProgressLine("a long first report\n");
  PrintToScreen("notice\n");
  RewriteProgressLine("second\n");
  EXPECT_EQ(LastLines(2), "second\nnotice\n");
}

TEST_F(Screen, TheNewestLinesArePaintedFromTheBottomUp) {
  for (int i = 1; i <= 200; ++i) PrintToScreen(std::to_string(i) + '\n');
  EXPECT_TRUE(LastLines(59).starts_with("142\n143\n"));

  static std::map<int, std::string> painted;
  const Substitute text_out(&TextOutA, [](HDC, int, int y, const char* text, int length) -> BOOL {
    painted[y].assign(text, length);
    return TRUE;
  });
  Send(WM_SIZE, SIZE_RESTORED);
  SendMessageA(view.handle(), WM_PAINT, 0, 0);

  RECT client;
  GetClientRect(view.handle(), &client);
  ASSERT_GT(painted.size(), 2u);
  const auto top = painted.begin(), second = std::next(top), bottom = std::prev(painted.end());
  EXPECT_TRUE(top->first <= 0 && second->first > 0);
  EXPECT_EQ(bottom->first + (second->first - top->first), client.bottom);
  EXPECT_EQ(bottom->second, "200");
  EXPECT_EQ(top->second, std::to_string(201 - painted.size()));
}

TEST_F(Screen, TwoThreadsPrintWhileTheWindowPaints) {
  ShowWindow(frame.handle(), SW_SHOWNORMAL);
  const std::string line = std::string(100, 'w') + '\n';
  std::atomic<bool> done = false;
  const std::jthread worker([&] {
    for (int i = 0; i < 100; ++i) PrintToScreen(line);
    done = true;
  });
  int printed = 0;
  WaitUntil("the other thread", [&] {
    if (printed++ < 100) PrintToScreen(line);
    return done.load();
  });
  EXPECT_EQ(LastLines(59).size(), 59 * line.size());
}

TEST_F(Screen, TheTitleShowsProgressOfAnyLengthOnlyWhileMinimised) {
  static std::string tooltip;
  const Substitute notify(&Shell_NotifyIconA, [](DWORD, NOTIFYICONDATAA* record) -> BOOL {
    tooltip = record->uFlags == NIF_TIP ? record->szTip : "more than the tooltip";
    return TRUE;
  });
  const std::string progress(300, '7');
  ShowWindow(frame.handle(), SW_SHOWMINNOACTIVE);
  gTrayIcon = true;
  ShowProgressTitle(progress);
  EXPECT_EQ(WindowText(frame.handle()), "VOK - " + progress);
  EXPECT_EQ(tooltip, ("VOK - " + progress).substr(0, 127));

  ShowWindow(frame.handle(), SW_SHOWNORMAL);
  ShowProgressTitle("50%");
  EXPECT_EQ(WindowText(frame.handle()), "VOK");
  EXPECT_EQ(tooltip, "VOK - 50%");
}

TEST_F(Screen, AFlashFromTheWorkerAlternatesTheIconsAndEndsOnGreen) {
  static std::string shown, timer;
  shown.clear();
  timer.clear();
  const Substitute notify(&Shell_NotifyIconA, [](DWORD operation, NOTIFYICONDATAA* record) -> BOOL {
    if (operation == NIM_MODIFY) shown += record->hIcon == ResourceIcon(IDI_IDLE) ? "red " : "green ";
    return TRUE;
  });
  // Windows refuses a timer for a window of another thread, which Wine grants. Assigned, not initialised,
  // so that these are the imported functions themselves and not the stubs that would call the substitutes.
  static decltype(&SetTimer) set_timer;
  static decltype(&KillTimer) kill_timer;
  set_timer = &SetTimer;
  kill_timer = &KillTimer;
  static const auto thread_of = [](HWND window) {
    return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() ? "" : " from another thread";
  };
  const Substitute set(&SetTimer, [](HWND window, UINT_PTR id, UINT period, TIMERPROC procedure) {
    timer += "set " + std::to_string(id) + thread_of(window) + ", ";
    return set_timer(window, id, period, procedure);
  });
  const Substitute kill(&KillTimer, [](HWND window, UINT_PTR id) {
    timer += "kill " + std::to_string(id) + thread_of(window) + ", ";
    return kill_timer(window, id);
  });
  gTrayIcon = true;
  const std::jthread worker([] { FlashStatusIcon(2); });
  WaitUntil("the flashes", [] { return std::ranges::count(shown, ' ') == 3 && Contains(timer, "kill"); });
  EXPECT_EQ(shown, "red green green ");
  EXPECT_EQ(timer, "set 363, kill 363, ");
  EXPECT_EQ(Send(WM_GETICON, ICON_BIG), reinterpret_cast<LRESULT>(ResourceIcon(IDR_MAINFRAME)));
  EXPECT_FALSE(kill_timer(frame.handle(), 363));
}

}  // namespace
}  // namespace vok::test
