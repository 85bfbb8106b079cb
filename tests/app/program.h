// Drives a real vok.exe from outside, by the window messages that a user's actions would cause.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/resources/ids.h"
#include "app/test_folder.h"

namespace vok::test {

/// SendMessage with the time limit.
LRESULT Send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

/// The first top-level window for which the condition holds, or null.
HWND FindTopWindow(const std::function<bool(HWND)>& condition);

class OpenDialog {
 public:
  explicit OpenDialog(HWND window) : window_(window) {}

  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::string Text(int id) const;
  void Type(int id, const std::string& text) const;
  /// Clicks a check box or a radio button.
  void Click(int id) const;
  bool IsChecked(int id) const { return Send(Item(id), BM_GETCHECK) == BST_CHECKED; }
  bool IsEnabled(int id) const { return IsWindowEnabled(Item(id)); }

  /// Presses a button and waits for the dialog to go.
  void Close(int button) const;

  /// Presses OK, closes the message box that must follow, and gives its text.
  std::string Refusal() const;

 private:
  HWND window_;
};

/// Copies vok.exe and its readme into the folder, unless they are there, and gives the program's path.
std::string Install(const TestFolder& folder);

class Program {
 public:
  /// How the window is to be shown. A script does not say.
  using Show = std::optional<WORD>;
  static constexpr Show kFromScript = std::nullopt;

  /// The standard output goes to "stdout.txt". Minimised, the window tells in its title what the worker does.
  explicit Program(const TestFolder& folder, const std::string& arguments = "",
                   Show show = SW_SHOWMINNOACTIVE);
  /// The program at its path, with a command line of letters that the code page may not hold.
  Program(const std::wstring& program, const std::wstring& arguments, const TestFolder& folder,
          Show show = SW_SHOWMINNOACTIVE);
  Program(const Program&) = delete;
  ~Program();

  /// Waits until the start-up is complete.
  HWND Window();
  std::string Title();

  void Command(int id) { Send(Window(), WM_COMMAND, id); }
  OpenDialog Open(int command, const std::string& caption);

  void WaitUntilIdle();
  bool HasTrayIcon();

  /// The id of the worker's thread; 0 when there is none.
  DWORD WorkerThread();
  HANDLE process() const { return process_.hProcess; }

  /// Waits for a message box that the program shows without a window of its own, closes it, and gives its
  /// text.
  std::string CloseMessageBox() const;

  DWORD WaitForExitCode() const;
  DWORD Exit();

 private:
  PROCESS_INFORMATION process_;
  HWND window_ = nullptr;
};

}  // namespace vok::test
