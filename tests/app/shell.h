// The shell's document, frame and view inside the test's own process, with no worker and no start-up.
#pragma once

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/main_frame.h"
#include "app/resources/ids.h"
#include "app/screen_lines.h"
#include "app/start_at_boot.h"
#include "app/substitute.h"
#include "app/test_folder.h"
#include "app/view.h"
#include "driver/control.h"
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

}  // namespace vok::test
