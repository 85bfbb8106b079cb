// The shell's document, frame and view inside the test's own process, with no start-up, and the same with the
// shell's own worker run as Continue runs it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/document.h"
#include "app/main_frame.h"
#include "app/resources/ids.h"
#include "app/screen_lines.h"
#include "app/start_at_boot.h"
#include "app/substitute.h"
#include "app/test_folder.h"
#include "app/view.h"
#include "driver/control.h"
#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/settings.h"

namespace vok::test {

class Shell : public testing::Test {
 protected:
  Shell() {
    ForgetSettingsFiles();
    gSettingsFileName = folder / "vok.ini";
    gInstanceNumber = kNoInstance;
    gErrorCheck = gRestartPending = false;
    gTrayIcon = gStartAtBoot = gExiting = gWorkerRunning = gStopRequested = gTrayAddFailed = false;
    document.Connect(frame, view);
    EXPECT_TRUE(frame.Create(IDR_MAINFRAME, document, view));
  }

  ~Shell() override {
    frame.DestroyWindow();
    MSG quit;
    while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) continue;
  }

  LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessageA(frame.handle(), message, wparam, lparam);
  }

  /// The newest finished lines, oldest first, each with its '\n'.
  static std::string LastLines(int count) {
    std::string text;
    for (int i = count; i > 0 && gScreenLines[0]; --i) text += gScreenLines[i] + std::string("\n");
    return text;
  }

  TestFolder folder;
  CTolvaneDoc document;
  CMainFrame frame;
  CTolvaneView view;
};

/// The shell's own worker, started in the current folder as the program starts it, and what it puts on the
/// screen.
class WorkerScreen : public Shell {
 protected:
  /// Reads the settings, as the program's start does, and starts the worker.
  void Start() {
    PrintToScreen(std::string(kStartMark) + '\n');
    // Written anew by the test since the last start.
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
    return "(more than a screen)\n" + LastLines(kScreenLineCount - 1);
  }

  /// Starts the worker again, as Continue does, with the settings that the program holds.
  std::string Continue() {
    PrintToScreen(std::string(kStartMark) + '\n');
    Send(WM_COMMAND, ID_CONTINUE);
    return WaitForTheEnd();
  }

  static constexpr const char* kStartMark = "(start)";
};

}  // namespace vok::test
