// How the real program's window hides and comes back.
#include <gtest/gtest.h>

#include "app/program.h"
#include "app/status_icons.h"

namespace vok::test {
namespace {

TEST(IconOptions, ExcludeEachOtherAndAreSaved) {
  const TestFolder folder;
  folder.WriteSettings("TrayIcon=1\n");
  Program program(folder, "", SW_SHOWNORMAL);
  EXPECT_TRUE(program.HasTrayIcon());
  EXPECT_FALSE(IsWindowVisible(program.Window()));

  const struct {
    int command;
    bool tray_icon, no_icon;
  } steps[] = {{ID_NO_ICON, false, true}, {ID_TRAY_ICON, true, false}, {ID_TRAY_ICON, false, false}};
  for (const auto& [command, tray_icon, no_icon] : steps) {
    program.Command(command);
    EXPECT_EQ(program.HasTrayIcon(), tray_icon);
    EXPECT_EQ(folder.Setting("TrayIcon"), std::to_string(tray_icon));
    EXPECT_EQ(folder.Setting("HideIcon"), std::to_string(no_icon));
  }
}

TEST(IconOptions, ADoubleClickShowsAndHidesTheWindow) {
  const TestFolder folder;
  folder.WriteSettings("TrayIcon=1\n");
  Program program(folder);
  for (const bool visible : {true, false}) {
    Send(program.Window(), kTrayNotifyMessage, kTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(IsWindowVisible(program.Window()) != 0, visible);
  }
}

TEST(IconOptions, TheCloseButtonOnlyHidesWhileOneIsSet) {
  const struct {
    const char* settings;
    bool exits;
  } cases[] = {
      {"", true}, {"TrayIcon=1\n", false}, {"HideIcon=1\n", false}, {"TrayIcon=1\nExitOnX=1\n", true}};
  for (const auto& [settings, exits] : cases) {
    SCOPED_TRACE(settings);
    const TestFolder folder;
    folder.WriteSettings(settings);
    Program program(folder, "", SW_SHOWNORMAL);
    ShowWindow(program.Window(), SW_SHOWNORMAL);
    SendMessageA(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (exits) {
      EXPECT_EQ(program.WaitForExitCode(), 0u);
    } else {
      EXPECT_TRUE(IsIconic(program.Window()));
      EXPECT_FALSE(IsWindowVisible(program.Window()));
    }
  }
}

}  // namespace
}  // namespace vok::test
