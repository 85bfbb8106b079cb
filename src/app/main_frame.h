// The one top-level window, and its life in the notification area.
#pragma once

#include <atomic>

#include "driver/run_settings.h"
#include "framework/frame.h"

namespace vok {

inline constexpr char kProgramName[] = "VOK";

/// Another process may send this to make the program vanish and give up its instance.
inline constexpr UINT kHideAndReleaseMessage = WM_APP + 0x21;

/// For the other threads; null while there is no frame.
extern std::atomic<HWND> gMainWindow;

/// With either icon option the minimised window leaves the task bar.
inline bool HidesWhenMinimised() { return gTrayIcon || gHideIcon; }

class CMainFrame : public Frame {
 public:
  bool Create(UINT resource_id, Document& document, View& view) override;
  void DestroyWindow() override;

 private:
  const MessageMap& GetMessageMap() const override;

  LRESULT OnSize(WPARAM type, LPARAM size);
  LRESULT OnSysCommand(WPARAM id, LPARAM position);
  LRESULT OnEndSession(WPARAM ending, LPARAM log_off);
  LRESULT OnHideAndRelease(WPARAM, LPARAM);
  LRESULT OnPowerBroadcast(WPARAM event, LPARAM);
  LRESULT OnTrayNotify(WPARAM icon_id, LPARAM mouse_message);
  LRESULT OnFlashTimer(WPARAM, LPARAM);
  void OnHelp();
  void OnOpenWindow();

  void ShowTrayMenu() const;
};

}  // namespace vok
