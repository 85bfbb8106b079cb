// Which commands are open in which state, and what the frame does with the system's messages.
#include <process.h>
#include <shlobj.h>

#include "app/dialogs.h"
#include "app/service.h"
#include "app/shell.h"
#include "app/status_icons.h"

namespace vok::test {
namespace {

int threads_started;

class Commands : public Shell {
 protected:
  Commands() { threads_started = 0; }
  ~Commands() override { gServiceName[0] = '\0'; }

  /// Opens every menu, and gives the commands whose items then have the flag.
  std::vector<UINT> ItemsThatAre(UINT flag) {
    std::vector<UINT> items;
    for (int i = 0; const HMENU popup = GetSubMenu(GetMenu(frame.handle()), i); ++i) {
      Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
      for (int position = 0; position < GetMenuItemCount(popup); ++position) {
        const UINT id = GetMenuItemID(popup, position);
        if (id && (GetMenuState(popup, id, MF_BYCOMMAND) & flag)) items.push_back(id);
      }
    }
    return items;
  }

  // A thread that has not run its first instruction yet.
  const Substitute begin_thread{
      &_beginthreadex, [](void*, unsigned, unsigned (*)(void*), void*, unsigned, unsigned*) {
        ++threads_started;
        return reinterpret_cast<uintptr_t>(CreateEventA(nullptr, FALSE, FALSE, nullptr));
      }};
};

using Items = std::vector<UINT>;

TEST_F(Commands, TwoQuickStartsMakeOneWorkerAndAnEarlyStopIsKept) {
  Send(WM_COMMAND, ID_STOP);
  EXPECT_FALSE(gStopRequested);
  Send(WM_COMMAND, ID_CONTINUE);
  Send(WM_COMMAND, ID_CONTINUE);
  Send(WM_COMMAND, ID_STOP);
  EXPECT_EQ(threads_started, 1);
  EXPECT_TRUE(gStopRequested);
}

TEST_F(Commands, TheMenusFollowTheState) {
  EXPECT_EQ(ItemsThatAre(MF_GRAYED), Items{ID_STOP});
  Send(WM_COMMAND, ID_CONTINUE);
  EXPECT_EQ(ItemsThatAre(MF_GRAYED), (Items{ID_INPUT_DATA, ID_CONTINUE}));
  Send(WM_COMMAND, ID_STOP);
  EXPECT_EQ(ItemsThatAre(MF_GRAYED), (Items{ID_INPUT_DATA, ID_CONTINUE, ID_STOP}));
  gRestartPending = true;
  EXPECT_EQ(ItemsThatAre(MF_GRAYED), (Items{ID_INPUT_DATA, ID_CONTINUE, ID_STOP, ID_PRIORITY}));

  gWorkerRunning = gRestartPending = false;
  lstrcpyA(gServiceName, "VOK Service");
  const Substitute version = PretendWindows98();
  EXPECT_EQ(ItemsThatAre(MF_GRAYED), (Items{ID_STOP, ID_START_AT_BOOT, ID_AFFINITY}));

  EXPECT_EQ(ItemsThatAre(MF_CHECKED), Items{});
  Send(WM_COMMAND, ID_ROUND_OFF_CHECKING);
  EXPECT_EQ(ItemsThatAre(MF_CHECKED), Items{ID_ROUND_OFF_CHECKING});
  EXPECT_EQ(folder.Setting("ErrorCheck"), "1");
}

TEST_F(Commands, ANewPrioritySaysThatItStopsTheWorkerAndStartsAnother) {
  gPriority = 1;
  Send(WM_COMMAND, ID_CONTINUE);
  // Timers are served by the dialog's loop, and then by the wait for the worker's end.
  SetTimer(frame.handle(), 1, 0, [](HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    SetTimer(window, timer, 0, [](HWND window, UINT, UINT_PTR timer, DWORD) {
      if (!gStopRequested) return;
      KillTimer(window, timer);
      gWorkerRunning = false;
    });
    const HWND dialog = FindWindowA(nullptr, "Set Priority");
    SetDlgItemTextA(dialog, IDC_PRIORITY, "3");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Send(WM_COMMAND, ID_PRIORITY);
  EXPECT_EQ(LastLines(1), "Stopping and restarting using new settings.\n");
  EXPECT_EQ(folder.Setting("Priority"), "3");
  EXPECT_EQ(threads_started, 2);
  gPriority = 1;
}

TEST_F(Commands, ReturningPowerRestartsOnlyWorkThatTheBatteryStopped) {
  for (const int battery_stop : {kNoBatteryStop, kStoppedOnBattery}) {
    gBatteryStop = battery_stop;
    gPowerCheckPending = false;
    Send(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE);
    EXPECT_TRUE(gPowerCheckPending);
    WaitUntil("the posted messages", [] { return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) == 0; });
    EXPECT_EQ(threads_started, battery_stop);
    EXPECT_EQ(gBatteryStop, battery_stop);
  }
}

TEST_F(Commands, AProgramStartedAtBootOutlivesTheLogOffAndGetsItsIconBack) {
  const auto log_off = [&] {
    gTrayIcon = true;
    Send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(frame.handle() && gTrayAddFailed);
    CheckStopRequest();
    EXPECT_FALSE(gTrayAddFailed);
  };
  lstrcpyA(gServiceName, "VOK Service");
  log_off();

  gServiceName[0] = '\0';
  gStartAtBoot = true;
  const Substitute version = PretendWindows98();
  log_off();
  Send(WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(frame.handle());
}

TEST_F(Commands, AnIconThatIsNoLongerWantedIsNotAddedAgain) {
  // The worker's attempt failed just after the user had switched the icon off.
  gTrayAddFailed = true;
  const Substitute notify = FailWith<ERROR_TIMEOUT>(&Shell_NotifyIconA);
  CheckStopRequest();
  EXPECT_FALSE(gTrayAddFailed);
}

TEST_F(Commands, DuringAnExitCommandsAreDroppedAndTheEndOfTheSessionWaitsForTheWorker) {
  static bool answered_too_soon;
  static const auto end_worker = [](HWND window, UINT, UINT_PTR timer, DWORD) {
    KillTimer(window, timer);
    gWorkerRunning = false;
  };
  Send(WM_COMMAND, ID_CONTINUE);
  // Timers are served by the waits: the first by that of the exit.
  SetTimer(frame.handle(), 1, 0, [](HWND window, UINT, UINT_PTR timer, DWORD) {
    SetTimer(window, timer, 0, end_worker);
    SendMessageA(window, WM_COMMAND, ID_ROUND_OFF_CHECKING, 0);
    SendMessageA(window, WM_ENDSESSION, TRUE, 0);
    answered_too_soon = gWorkerRunning;
  });
  Send(WM_CLOSE);
  EXPECT_FALSE(gErrorCheck);
  EXPECT_FALSE(answered_too_soon);
  EXPECT_NE(folder.Setting("Bottom"), "none");
}

TEST_F(Commands, TheIconsMenuOffersWhatTheWindowIsNot) {
  static char first_item[32];
  const Substitute track(&TrackPopupMenu, [](HMENU menu, UINT, int, int, int, HWND, const RECT*) -> BOOL {
    return GetMenuStringA(menu, GetMenuDefaultItem(menu, FALSE, 0), first_item, sizeof first_item,
                          MF_BYCOMMAND);
  });
  ShowWindow(frame.handle(), SW_SHOWNORMAL);
  for (const bool minimise : {true, false}) {
    Send(kTrayNotifyMessage, kTrayIconId, WM_RBUTTONUP);
    EXPECT_STREQ(first_item, minimise ? "Minimize Window" : "Open Window");
    Send(WM_COMMAND, ID_OPEN_WINDOW);
    WaitUntil("the window to follow", [&] { return (IsIconic(frame.handle()) != 0) == minimise; });
  }
}

/// A drop of the names, each ended by a zero, in the narrow or the wide form.
template <class Letter>
HGLOBAL Drop(const std::basic_string<Letter>& names) {
  auto* const drop =
      static_cast<DROPFILES*>(GlobalAlloc(GPTR, sizeof(DROPFILES) + names.size() * sizeof(Letter)));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = sizeof(Letter) > 1;
  names.copy(reinterpret_cast<Letter*>(drop + 1), names.size());
  return drop;
}

// Whichever form the names come in, the field takes the first, in the code page; a letter that the code page
// cannot hold ("ő" in 1252) is "?", not a look-alike that would name another file.
TEST_F(Commands, AFileNameFieldTakesTheWholeFirstNameThatIsDropped) {
  const std::string first = "C:\\" + std::string(400, 'a');
  const std::pair<HGLOBAL, std::string> kDrops[] = {
      {Drop(first + '\0' + "C:\\second" + '\0' + '\0'), first},
      {Drop(std::wstring(L"C:\\M\u00FCller\\n\u0151.txt\0C:\\second\0\0", 28)), "C:\\M\xFCller\\n?.txt"},
  };
  for (const auto& [drop, name] : kDrops) {
    CEditDropFiles edit;
    edit.Subclass(CreateWindowA("Edit", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 99, 20, frame.handle(), nullptr,
                                nullptr, nullptr));
    SendMessageA(edit.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_EQ(WindowText(edit.handle()), name);
    DestroyWindow(edit.handle());
  }
}

}  // namespace
}  // namespace vok::test
