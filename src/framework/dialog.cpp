#include "framework/dialog.h"

#include <algorithm>
#include <utility>

#include "framework/application.h"
#include "framework/resources.h"

namespace vok {
namespace {

// Not passed with WM_INITDIALOG, which any process could send again with a pointer of its choice.
Dialog* dialog_being_created = nullptr;

/// Centres a dialog over its owner, or over the screen when the owner is not on show.
void Centre(HWND dialog) {
  const HWND owner = GetWindow(dialog, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& screen = monitor.rcWork;

  RECT over = screen, own;
  if (IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
  GetWindowRect(dialog, &own);
  const LONG width = own.right - own.left, height = own.bottom - own.top;
  const LONG x = std::max(screen.left, std::min((over.left + over.right - width) / 2, screen.right - width));
  const LONG y =
      std::max(screen.top, std::min((over.top + over.bottom - height) / 2, screen.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

const MessageMap& Dialog::GetMessageMap() const {
  static const MessageMap map = {OnCommand(IDOK, &Dialog::OnOk), OnCommand(IDCANCEL, &Dialog::OnCancel)};
  return map;
}

INT_PTR Dialog::DoModal() {
  dialog_being_created = this;
  const HWND owner = Application::Current().MainWindow();
  const INT_PTR result =
      wide_ ? DialogBoxParamW(ProgramModule(), MAKEINTRESOURCEW(template_id_), owner, &DialogProc, 0)
            : DialogBoxParamA(ProgramModule(), MAKEINTRESOURCEA(template_id_), owner, &DialogProc, 0);
  dialog_being_created = nullptr;
  Detach();
  return result;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG && dialog_being_created) {
    Dialog* self = std::exchange(dialog_being_created, nullptr);
    self->Attach(window);
    self->OnInitDialog();
    return TRUE;
  }
  Window* self = FromHandle(window);
  return self && message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED && self->RunCommand(LOWORD(wparam));
}

void Dialog::OnInitDialog() {
  UpdateData(false);
  smaller_font_ = FitFontToLabels(handle());
  Centre(handle());
}

void Dialog::OnOk() {
  if (UpdateData(true)) EndDialog(handle(), IDOK);
}

bool Dialog::UpdateData(bool reading) {
  try {
    DoDataExchange(DataExchange(handle(), reading));
    return true;
  } catch (const DataExchange::Refusal& refusal) {
    MessageBoxA(handle(), refusal.message.c_str(), Application::Current().Name().c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    const HWND control = GetDlgItem(handle(), refusal.control_id);
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
    return false;
  }
}

}  // namespace vok
