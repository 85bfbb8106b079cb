// The green and red status icons, their flashing, the progress title and the notification-area icon.
// The driver's side of these is declared in driver/screen.h.
#pragma once

#include <windows.h>

#include "driver/screen.h"

namespace vok {

inline constexpr UINT kTrayIconId = 352;

/// Sent to the frame when the mouse acts on the icon: wparam is the icon's id, lparam the mouse message.
inline constexpr UINT kTrayNotifyMessage = WM_APP + 0x64;

/// Makes `SetStatusIcon` show the current icon again.
inline constexpr int kStatusUnchanged = -1;

/// Posted to the frame whenever a flash starts or ends: only a window's own thread may set its timers.
inline constexpr UINT kFlashTimerMessage = WM_APP + 0x65;

/// On the frame's thread: sets or kills the flash timer, as the flash now needs.
void UpdateFlashTimer(HWND frame);

}  // namespace vok
