#include "app/main_frame.h"

#include "app/application.h"
#include "app/resources/ids.h"
#include "app/service.h"
#include "app/single_instance.h"
#include "app/start_at_boot.h"
#include "app/status_icons.h"
#include "driver/control.h"
#include "driver/priority.h"
#include "driver/settings.h"
#include "framework/resources.h"

namespace vok {

std::atomic<HWND> gMainWindow = nullptr;

namespace {

// Windows uses the low four bits of a system command for itself.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

void RemoveTrayIcon() {
  if (gTrayIcon) theApp.TrayIconOp(TrayOperation::kRemove);
}

BOOL CALLBACK RestoreSubclassedProc(HWND handle, LPARAM) {
  if (Window* window = Window::FromHandle(handle)) window->Unsubclass();
  return TRUE;
}

}  // namespace

const MessageMap& CMainFrame::GetMessageMap() const {
  static const MessageMap map = {
      OnMessage(WM_SIZE, &CMainFrame::OnSize),
      OnMessage(WM_ENDSESSION, &CMainFrame::OnEndSession),
      OnMessage(WM_SYSCOMMAND, &CMainFrame::OnSysCommand),
      OnCommand(ID_HELP_FINDER, &CMainFrame::OnHelp),
      OnCommand(ID_HELP, &CMainFrame::OnHelp),
      OnCommand(ID_CONTEXT_HELP, &CMainFrame::OnHelp),
      OnCommand(ID_DEFAULT_HELP, &CMainFrame::OnHelp),
      OnCommand(ID_OPEN_WINDOW, &CMainFrame::OnOpenWindow),
      OnMessage(kHideAndReleaseMessage, &CMainFrame::OnHideAndRelease),
      OnMessage(WM_POWERBROADCAST, &CMainFrame::OnPowerBroadcast),
      OnMessage(kTrayNotifyMessage, &CMainFrame::OnTrayNotify),
      OnMessage(kFlashTimerMessage, &CMainFrame::OnFlashTimer),
  };
  return map;
}

bool CMainFrame::Create(UINT resource_id, Document& document, View& view) {
  const bool created = Frame::Create(resource_id, document, view);
  gMainWindow = handle();
  return created;
}

void CMainFrame::DestroyWindow() {
  RemoveTrayIcon();
  Frame::DestroyWindow();
  gMainWindow = nullptr;
}

LRESULT CMainFrame::OnSize(WPARAM type, LPARAM size) {
  if (type == SIZE_MINIMIZED && HidesWhenMinimised()) ShowWindow(handle(), SW_HIDE);
  return Default(WM_SIZE, type, size);
}

LRESULT CMainFrame::OnSysCommand(WPARAM id, LPARAM position) {
  const bool close = (id & kSystemCommandMask) == SC_CLOSE;
  if (close && HidesWhenMinimised() && !SettingGetInt(gSettingsFileName, "ExitOnX", 0)) {
    return SendMessageA(handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  }
  return Default(WM_SYSCOMMAND, id, position);
}

LRESULT CMainFrame::OnEndSession(WPARAM ending, LPARAM log_off) {
  const bool outlives_session = RunsAsService() || (gStartAtBoot && log_off && IsWindows9x());
  if (!outlives_session) return Default(WM_ENDSESSION, ending, log_off);

  // The worker's stop check puts the icon back once the next user's shell is there.
  RemoveTrayIcon();
  gTrayAddFailed = gTrayIcon.load();
  if (RunsAsService()) EnumThreadWindows(GetCurrentThreadId(), &RestoreSubclassedProc, 0);
  return 0;
}

// The readme is all the help there is. An outside viewer would run with the rights of the service.
void CMainFrame::OnHelp() { SendMessageA(handle(), WM_COMMAND, ID_CONTENTS, 0); }

void CMainFrame::OnOpenWindow() {
  PostMessageA(handle(), WM_SYSCOMMAND, IsIconic(handle()) ? SC_RESTORE : SC_MINIMIZE, 0);
}

LRESULT CMainFrame::OnHideAndRelease(WPARAM, LPARAM) {
  RemoveTrayIcon();
  ShowWindow(handle(), SW_HIDE);
  ReleaseInstance();
  return 0;
}

LRESULT CMainFrame::OnPowerBroadcast(WPARAM event, LPARAM) {
  if (event != PBT_APMPOWERSTATUSCHANGE) return 0;
  gPowerCheckPending = true;
  if (gBatteryStop != kNoBatteryStop) {
    gBatteryStop = kPowerChangedSinceStop;
    PostMessageA(handle(), WM_COMMAND, ID_CONTINUE, 0);
  }
  return 0;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM icon_id, LPARAM mouse_message) {
  if (icon_id != kTrayIconId) return 0;
  if (mouse_message == WM_RBUTTONUP) {
    ShowTrayMenu();
  } else if (mouse_message == WM_LBUTTONDBLCLK) {
    const bool visible = IsWindowVisible(handle());
    ShowWindow(handle(), visible ? SW_HIDE : SW_SHOWNORMAL);
    if (!visible) SetForegroundWindow(handle());
  }
  return 0;
}

LRESULT CMainFrame::OnFlashTimer(WPARAM, LPARAM) {
  UpdateFlashTimer(handle());
  return 0;
}

void CMainFrame::ShowTrayMenu() const {
  POINT cursor{};
  GetCursorPos(&cursor);
  const HMENU menu = ResourceMenu(IDR_TRAY_MENU);
  const HMENU popup = GetSubMenu(menu, 0);
  if (!IsIconic(handle())) {
    char text[] = "Minimize Window";
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = text;
    SetMenuItemInfoA(popup, ID_OPEN_WINDOW, FALSE, &item);
  }
  SetMenuDefaultItem(popup, ID_OPEN_WINDOW, FALSE);

  // Without the foreground before and a message after, the menu would not close at a click elsewhere.
  SetForegroundWindow(handle());
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, handle(), nullptr);
  PostMessageA(handle(), WM_NULL, 0, 0);
  DestroyMenu(menu);
}

}  // namespace vok
