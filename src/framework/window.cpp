#include "framework/window.h"

#include <map>
#include <utility>

#include "framework/resources.h"

namespace vok {
namespace {

// Pointers are kept here, never in a window's data or properties, which other processes can write.
std::map<HWND, Window*> attached_windows;

// A window receives messages before CreateWindowEx returns its handle.
Window* window_being_created = nullptr;

}  // namespace

Window::~Window() {
  Unsubclass();
  Detach();
}

Window* Window::FromHandle(HWND window) {
  const auto found = attached_windows.find(window);
  return found == attached_windows.end() ? nullptr : found->second;
}

void Window::Attach(HWND window) {
  handle_ = window;
  attached_windows[window] = this;
}

void Window::Detach() {
  if (handle_) attached_windows.erase(std::exchange(handle_, nullptr));
  subclassed_procedure_ = nullptr;
}

void Window::Subclass(HWND window) {
  Attach(window);
  // A window that keeps its text in the wide form would have it brought through the code page, and lose
  // what that cannot hold, were its messages to go through a narrow procedure.
  subclassed_wide_ = IsWindowUnicode(window);
  const auto procedure = reinterpret_cast<LONG_PTR>(&Dispatch);
  subclassed_procedure_ =
      reinterpret_cast<WNDPROC>(subclassed_wide_ ? SetWindowLongPtrW(window, GWLP_WNDPROC, procedure)
                                                 : SetWindowLongPtrA(window, GWLP_WNDPROC, procedure));
}

void Window::Unsubclass() {
  if (!subclassed_procedure_) return;
  const auto procedure = reinterpret_cast<LONG_PTR>(subclassed_procedure_);
  if (subclassed_wide_) {
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, procedure);
  } else {
    SetWindowLongPtrA(handle_, GWLP_WNDPROC, procedure);
  }
  Detach();
}

bool Window::CreateFrom(const Creation& creation) {
  WNDCLASSA window_class{};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &Dispatch;
  window_class.hInstance = ProgramModule();
  window_class.hIcon = creation.icon;
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  window_class.lpszClassName = creation.class_name;
  RegisterClassA(&window_class);

  window_being_created = this;
  CreateWindowExA(creation.extended_style, creation.class_name, creation.title.c_str(), creation.style,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, creation.parent, creation.menu,
                  ProgramModule(), nullptr);
  window_being_created = nullptr;
  return handle_ != nullptr;
}

LRESULT CALLBACK Window::Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window_being_created) std::exchange(window_being_created, nullptr)->Attach(window);
  Window* self = FromHandle(window);
  if (!self) return DefWindowProcA(window, message, wparam, lparam);

  const LRESULT result = self->WindowProc(message, wparam, lparam);
  if (message == WM_NCDESTROY) self->Detach();
  return result;
}

LRESULT Window::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const MapEntry* entry = FindEntry(message);
  return entry ? (this->*entry->on_message)(wparam, lparam) : Default(message, wparam, lparam);
}

LRESULT Window::Default(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!subclassed_procedure_) return DefWindowProcA(handle_, message, wparam, lparam);
  return subclassed_wide_ ? CallWindowProcW(subclassed_procedure_, handle_, message, wparam, lparam)
                          : CallWindowProcA(subclassed_procedure_, handle_, message, wparam, lparam);
}

std::string WindowText(HWND window) {
  std::string text(GetWindowTextLengthA(window) + 1, '\0');
  text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size())));
  return text;
}

}  // namespace vok
