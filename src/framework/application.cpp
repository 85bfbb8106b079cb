#include "framework/application.h"

#include "framework/resources.h"
#include "framework/standard_ids.h"

namespace vok {
namespace {

Application* current_application = nullptr;

}  // namespace

Application::Application() { current_application = this; }

Application& Application::Current() { return *current_application; }

const MessageMap& Application::GetMessageMap() const {
  static const MessageMap map = {OnCommand(ID_APP_EXIT, &Application::OnAppExit)};
  return map;
}

HWND Application::MainWindow() const { return objects_.frame ? objects_.frame->handle() : nullptr; }

std::string Application::Name() const { return ResourceString(IDS_APP_TITLE); }

void Application::OnFileNew() {
  if (MainWindow()) return;
  auto& [resource_id, document, frame, view] = objects_;
  document->Connect(*frame, *view);
  if (frame->Create(resource_id, *document, *view)) {
    view->OnUpdate(0);
  } else if (MainWindow()) {
    frame->DestroyWindow();
  }
}

int Application::Run(int show_command) {
  show_command_ = show_command;
  if (InitInstance()) {
    for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) Deliver(message);
  }
  if (MainWindow()) objects_.frame->DestroyWindow();
  const int exit_code = ExitInstance();
  objects_ = {};
  return exit_code;
}

void Application::PumpWhile(const std::function<bool()>& condition, DWORD interval_ms) {
  bool quit = false;
  while (condition()) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, interval_ms, QS_ALLINPUT);
    } else if (message.message == WM_QUIT) {
      quit = true;
    } else {
      Deliver(message);
    }
  }
  if (quit) PostQuitMessage(0);
}

void Application::Deliver(MSG& message) const {
  if (MainWindow() && objects_.frame->TranslateKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

}  // namespace vok
