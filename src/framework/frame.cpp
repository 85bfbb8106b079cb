#include "framework/frame.h"

#include "framework/application.h"
#include "framework/resources.h"

namespace vok {

bool Frame::Create(UINT resource_id, Document& document, View& view) {
  document_ = &document;
  view_ = &view;
  accelerators_ = LoadAcceleratorsA(ProgramModule(), MAKEINTRESOURCEA(resource_id));
  const std::string names = ResourceString(resource_id);
  const bool created = CreateFrom({.class_name = kFrameClassName,
                                   .title = names.substr(0, names.find('\n')),
                                   .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                   .menu = ResourceMenu(resource_id),
                                   .icon = ResourceIcon(resource_id)});
  if (!created || !view.Create(handle())) return false;
  FitView();
  return true;
}

bool Frame::TranslateKey(MSG& message) const {
  return GetAncestor(message.hwnd, GA_ROOT) == handle() &&
         TranslateAcceleratorA(handle(), accelerators_, &message);
}

LRESULT Frame::Default(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      RouteCommand(LOWORD(wparam));
      return 0;
    case WM_INITMENUPOPUP:
      if (const bool system_menu = HIWORD(lparam); system_menu) break;
      UpdateMenu(reinterpret_cast<HMENU>(wparam));
      return 0;
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) FitView();
      return 0;
    case WM_ENDSESSION:
      if (wparam) Close();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return Window::Default(message, wparam, lparam);
}

std::array<CommandTarget*, 4> Frame::Route() { return {view_, document_, this, &Application::Current()}; }

void Frame::RouteCommand(UINT id) {
  // The document serves messages while it closes, and a dialog opened then would hold up the end.
  if (closing_) return;
  for (CommandTarget* target : Route()) {
    if (target->RunCommand(id)) return;
  }
}

void Frame::UpdateMenu(HMENU popup) {
  for (int position = 0; position < GetMenuItemCount(popup); ++position) {
    const UINT id = GetMenuItemID(popup, position);
    for (CommandTarget* target : Route()) {
      const std::optional<CommandUi> ui = target->UpdateCommand(id);
      if (!ui) continue;
      EnableMenuItem(popup, id, ui->enabled() ? MF_ENABLED : MF_GRAYED);
      CheckMenuItem(popup, id, ui->checked() ? MF_CHECKED : MF_UNCHECKED);
      break;
    }
  }
}

void Frame::FitView() const {
  RECT client;
  GetClientRect(handle(), &client);
  MoveWindow(view_->handle(), 0, 0, client.right, client.bottom, TRUE);
}

void Frame::Close() {
  closing_ = true;
  ShowWindow(handle(), SW_HIDE);
  document_->OnCloseDocument();
}

}  // namespace vok
