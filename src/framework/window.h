// Ties a window handle to an object, whose message map then serves the window's messages.
#pragma once

#include <string>

#include "framework/command_target.h"

namespace vok {

/// Windows are created, attached and destroyed on the thread that runs the message loop.
class Window : public CommandTarget {
 public:
  ~Window() override;

  /// Null before the window is created and after it is destroyed.
  HWND handle() const { return handle_; }

  /// The object attached to a window of this process, or null.
  static Window* FromHandle(HWND window);

  /// Puts this object in front of the procedure of an existing window, such as a control of a dialog.
  void Subclass(HWND window);

  /// Gives a subclassed window its own procedure back; does nothing to any other window.
  void Unsubclass();

  virtual void DestroyWindow() { ::DestroyWindow(handle_); }

  void Enable(bool on) const { EnableWindow(handle_, on); }
  void SetText(const std::string& text) const { SetWindowTextA(handle_, text.c_str()); }

 protected:
  /// What differs between the windows that the framework makes.
  struct Creation {
    const char* class_name;
    std::string title;
    DWORD style = 0;
    DWORD extended_style = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HICON icon = nullptr;
  };

  bool CreateFrom(const Creation& creation);

  void Attach(HWND window);
  void Detach();

  /// Looks the message up in the map, and falls back on Default.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

  /// What happens to a message that has no handler. A handler calls it to add to that rather than replace it.
  virtual LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND handle_ = nullptr;
  WNDPROC subclassed_procedure_ = nullptr;
  bool subclassed_wide_ = false;  ///< the window takes its messages in the wide form, and keeps it
};

std::string WindowText(HWND window);

}  // namespace vok
