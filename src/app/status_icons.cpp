/*
 * Keeps the window's icon, the notification-area icon and the title in step with the program's
 * state. SetStatusIcon stores the current icon in an atomic and shows it in both places. A flash
 * is a countdown, also atomic, which timer ticks drive through FlashStatusIcon. Its start and its
 * end each post a message, on which UpdateFlashTimer sets or kills the timer as the countdown then
 * stands.
 */
#include "app/status_icons.h"

#include <shellapi.h>

#include <atomic>
#include <string>

#include "app/application.h"
#include "app/document.h"
#include "app/main_frame.h"
#include "app/resources/ids.h"
#include "driver/control.h"
#include "driver/run_settings.h"
#include "framework/resources.h"

namespace vok {
namespace {

constexpr UINT kWorkingIcon = IDR_MAINFRAME;
constexpr UINT_PTR kFlashTimerId = 363;
constexpr UINT kFlashPeriodMs = 1000;
// This and the tick below are negative, so neither can be mistaken for a count of seconds.
constexpr int kNotFlashing = -1;
constexpr int kFlashTick = -2;

std::atomic<UINT> gStatusIconId = kWorkingIcon;
std::atomic<int> gFlashSecondsLeft = kNotFlashing;
std::atomic<int> gFlashPhase = kStatusWorking;
std::atomic<bool> gTitleShowsProgress = true;

void CALLBACK IconFlashTimerProc(HWND, UINT, UINT_PTR, DWORD) { FlashStatusIcon(kFlashTick); }

}  // namespace

// With kModify, a null tooltip or an icon of 0 leaves that part as it is, since its flag stays
// clear; with kAdd, the program's name and the working icon stand in.
void CTolvaneApp::TrayIconOp(TrayOperation operation, const char* tooltip, UINT icon) {
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V2_SIZE;
  record.hWnd = gMainWindow;
  record.uID = kTrayIconId;
  record.uCallbackMessage = kTrayNotifyMessage;
  record.hIcon = ResourceIcon(icon ? icon : kWorkingIcon);
  lstrcpynA(record.szTip, tooltip ? tooltip : kProgramName, sizeof record.szTip);

  switch (operation) {
    case TrayOperation::kAdd:
      record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
      gTrayAddFailed = !Shell_NotifyIconA(NIM_ADD, &record);
      break;
    case TrayOperation::kModify:
      record.uFlags = (tooltip ? NIF_TIP : 0) | (icon ? NIF_ICON : 0);
      Shell_NotifyIconA(NIM_MODIFY, &record);
      break;
    case TrayOperation::kRemove:
      // Or else the worker would go on trying to add an icon that is no longer wanted.
      gTrayAddFailed = false;
      Shell_NotifyIconA(NIM_DELETE, &record);
      break;
  }
}

void AddTrayIconAgain() {
  // The user may have switched the icon off while the last attempt was failing.
  theApp.TrayIconOp(gTrayIcon ? TrayOperation::kAdd : TrayOperation::kRemove);
}

void SetStatusIcon(int status) {
  if (gExiting) return;
  if (status != kStatusUnchanged) gStatusIconId = status == kStatusWorking ? kWorkingIcon : IDI_IDLE;
  const UINT icon = gStatusIconId;
  // SendMessage waits for the window's own thread, so a call from another thread blocks until that
  // thread answers.
  SendMessageA(gMainWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ResourceIcon(icon)));
  if (gTrayIcon) theApp.TrayIconOp(TrayOperation::kModify, nullptr, icon);
}

void UpdateFlashTimer(HWND frame) {
  // Requests may arrive after the flash has started or ended once more: only the present state counts.
  if (gFlashSecondsLeft == kNotFlashing) {
    KillTimer(frame, kFlashTimerId);
  } else {
    // Setting an id that is already running replaces its timer, so a repeated request starts no
    // second one.
    SetTimer(frame, kFlashTimerId, kFlashPeriodMs, &IconFlashTimerProc);
  }
}

// A count of 3 changes the icon at once and again at three ticks, which take the count to 2, 1 and
// 0; the third ends the flash. A new count during a flash replaces the old one and needs no
// message.
void FlashStatusIcon(int seconds) {
  if (seconds >= 0) {
    if (gFlashSecondsLeft.exchange(seconds) == kNotFlashing) {
      PostMessageA(gMainWindow, kFlashTimerMessage, 0, 0);
    }
  } else if (gFlashSecondsLeft == kNotFlashing) {
    // A tick still queued when the flash ended must not change the icon again.
    return;
  } else if (--gFlashSecondsLeft <= 0) {
    gFlashSecondsLeft = kNotFlashing;
    gFlashPhase = kStatusIdle;  // so that the last change leaves the working icon
    PostMessageA(gMainWindow, kFlashTimerMessage, 0, 0);
  }
  SetStatusIcon(gFlashPhase = gFlashPhase == kStatusIdle ? kStatusWorking : kStatusIdle);
}

// A minimised window carries the progress in its title. Once it is restored, the exchange puts the
// plain name back a single time, not at every call.
void CTolvaneDoc::ShowProgressTitle(std::string_view text) {
  const HWND window = gMainWindow;
  if (!window) return;
  const std::string title = std::string(kProgramName).append(" - ").append(text);
  if (gTrayIcon) theApp.TrayIconOp(TrayOperation::kModify, title.c_str());
  if (IsIconic(window)) {
    SetWindowTextA(window, title.c_str());
    gTitleShowsProgress = true;
  } else if (gTitleShowsProgress.exchange(false)) {
    SetWindowTextA(window, kProgramName);
  }
}

void ShowProgressTitle(std::string_view text) { gDocument->ShowProgressTitle(text); }

}  // namespace vok
