/*
 * Copies the program into a test folder, starts it there as a child process and works its windows
 * by messages. Commands that open or close a dialog are posted, because their handlers may not
 * return while a dialog is open; texts and clicks are sent with a time limit and so have been
 * handled when the call returns. Window() comes before the other window work, since it waits for
 * the start-up and then keeps the handle that later calls use. Dialogs are looked for repeatedly
 * until they appear, and the destructor ends a program that still runs.
 */
#include "app/program.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <stdexcept>

#include "app/paths.h"
#include "app/status_icons.h"
#include "framework/window.h"
#include "platform/names.h"

namespace vok::test {
namespace {

constexpr int kMessageBoxText = 0xFFFF;

std::string TextOf(HWND window) {
  // One more than the length makes room for the closing zero that WM_GETTEXT writes but does not
  // count: for "abc" the buffer has 4 characters and the answer 3 cuts the zero off.
  std::string text(Send(window, WM_GETTEXTLENGTH) + 1, '\0');
  text.resize(Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return text;
}

HWND WaitForDialog(HWND owner, const std::string& caption) {
  HWND dialog = nullptr;
  WaitUntil("the dialog " + caption, [&] {
    // The assignment is also the condition: null keeps the wait going, and the handle that ends it
    // is the one returned.
    return dialog = FindTopWindow([&](HWND window) {
             return GetWindow(window, GW_OWNER) == owner && IsWindowVisible(window) &&
                    WindowText(window) == caption;
           });
  });
  return dialog;
}

}  // namespace

LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  // The return value tells only whether an answer came; the answer itself is in result, so an
  // answer of 0 is no failure.
  if (!SendMessageTimeoutA(window, message, wparam, lparam, SMTO_NORMAL, kTimeLimitMs, &result)) {
    throw std::runtime_error("no answer to message " + std::to_string(message));
  }
  return static_cast<LRESULT>(result);
}

HWND FindTopWindow(const std::function<bool(HWND)>& condition) {
  // The handles are collected first and tested afterwards, so the condition may throw without the
  // exception having to pass through EnumWindows. A window may have closed in between.
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  const auto found = std::ranges::find_if(windows, condition);
  return found == windows.end() ? nullptr : *found;
}

std::string OpenDialog::Text(int id) const { return TextOf(Item(id)); }

void OpenDialog::Type(int id, const std::string& text) const {
  Send(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void OpenDialog::Click(int id) const { Send(Item(id), BM_CLICK); }

void OpenDialog::Close(int button) const {
  // Posted, with the button's id and a zero high word, as a click on the button would notify the
  // dialog.
  PostMessageA(window_, WM_COMMAND, button, 0);
  WaitUntil("the dialog to close", [&] { return !IsWindow(window_); });
}

std::string OpenDialog::Refusal() const {
  // The dialog's handler for OK stays inside the message box until that is closed, so a sent
  // message would run into the time limit. The dialog itself stays open afterwards.
  PostMessageA(window_, WM_COMMAND, IDOK, 0);
  const OpenDialog box(WaitForDialog(window_, "Tolvane"));
  const std::string text = box.Text(kMessageBoxText);
  box.Close(IDOK);
  return text;
}

std::string Install(const TestFolder& folder) {
  for (const std::string name : {"vok.exe", "readme.txt"}) {
    // TRUE forbids overwriting: a file that is already there stays as it is, and the failed copy
    // is ignored.
    CopyFileA((ProgramFolder() + "..\\..\\" + name).c_str(), (folder / name).c_str(), TRUE);
  }
  return folder / "vok.exe";
}

// Install runs while the arguments are evaluated, so the files are in place before the other
// constructor starts the program.
Program::Program(const TestFolder& folder, const std::string& arguments, Show show)
    : Program(Widened(Install(folder)), Widened(arguments), folder, show) {}

Program::Program(const std::wstring& program, const std::wstring& arguments, const TestFolder& folder,
                 Show show) {
  // Otherwise the program would start Wine's desktop, and its wait for that would count as waiting for input.
  GetDesktopWindow();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without STARTF_USESHOWWINDOW the 0 in wShowWindow is ignored; with it, 0 would mean a hidden
  // window.
  startup.dwFlags = STARTF_USESTDHANDLES | (show ? STARTF_USESHOWWINDOW : 0);
  startup.wShowWindow = show.value_or(0);
  // The child can use the output handle only if the handle is inheritable and CreateProcessW is
  // told to let handles be inherited.
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  startup.hStdOutput = CreateFileA((folder / "stdout.txt").c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS, 0, nullptr);
  // The quotes keep a path with spaces together as the first argument. CreateProcessW may write
  // into the command line, so it gets a buffer of its own.
  std::wstring command = L'"' + program + L"\" " + arguments;
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process_);
  CloseHandle(startup.hStdOutput);
  if (!started) throw std::runtime_error("cannot start the program: error " + std::to_string(GetLastError()));
}

Program::~Program() {
  TerminateProcess(process(), 1);
  // Termination is only begun by the call before; the wait lets the process end and release its
  // files.
  WaitForSingleObject(process(), kTimeLimitMs);
  CloseHandle(process_.hThread);
  CloseHandle(process());
}

HWND Program::Window() {
  if (window_) return window_;
  // The program first waits for input when it has served the Continue command that ends its start-up.
  WaitForInputIdle(process(), kTimeLimitMs);
  // The main thread may own other top-level windows; the one wanted is told by its non-zero user
  // data.
  window_ = FindTopWindow([&](HWND window) {
    return GetWindowThreadProcessId(window, nullptr) == process_.dwThreadId &&
           GetWindowLongPtrA(window, GWLP_USERDATA);
  });
  if (!window_) throw std::runtime_error("the program has no window");
  return window_;
}

std::string Program::Title() { return TextOf(Window()); }

OpenDialog Program::Open(int command, const std::string& caption) {
  PostMessageA(Window(), WM_COMMAND, command, 0);
  return OpenDialog(WaitForDialog(Window(), caption));
}

DWORD Program::WorkerThread() {
  // This snapshot holds the threads of the whole system, whatever process id is passed, hence the
  // test of the owner below.
  const HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 thread{};
  thread.dwSize = sizeof thread;
  DWORD worker = 0;
  for (BOOL more = Thread32First(threads, &thread); more; more = Thread32Next(threads, &thread)) {
    // Whatever thread is not the main one counts as the worker; if there were several, the last
    // one listed would be given.
    if (thread.th32OwnerProcessID == process_.dwProcessId && thread.th32ThreadID != process_.dwThreadId) {
      worker = thread.th32ThreadID;
    }
  }
  CloseHandle(threads);
  return worker;
}

void Program::WaitUntilIdle() {
  // Called for its wait: before the start-up is complete, a worker not yet started would look like
  // one that has ended.
  Window();
  WaitUntil("the worker's end", [&] { return !WorkerThread(); });
}

bool Program::HasTrayIcon() {
  // A modification of nothing succeeds exactly when the icon is there.
  NOTIFYICONDATAA record{};
  record.cbSize = sizeof record;
  record.hWnd = Window();
  record.uID = kTrayIconId;
  return Shell_NotifyIconA(NIM_MODIFY, &record);
}

std::string Program::CloseMessageBox() const {
  HWND found = nullptr;
  WaitUntil("a message box", [&] {
    return found = FindTopWindow([&](HWND window) {
             DWORD owner = 0;
             GetWindowThreadProcessId(window, &owner);
             char name[8] = "";
             GetClassNameA(window, name, sizeof name);
             // The class of dialogs, which message boxes share. A longer class name is cut to the
             // 7 characters that fit in the buffer and so cannot equal these 6.
             return owner == process_.dwProcessId && IsWindowVisible(window) && std::string(name) == "#32770";
           });
  });
  const OpenDialog box(found);
  const std::string text = box.Text(kMessageBoxText);
  box.Close(IDOK);
  return text;
}

DWORD Program::WaitForExitCode() const {
  // A limit of 0 only asks whether the process has ended. The exit code is read after that, as a
  // running process would give STILL_ACTIVE instead.
  WaitUntil("the program's end", [&] { return WaitForSingleObject(process(), 0) == WAIT_OBJECT_0; });
  DWORD code = 0;
  GetExitCodeProcess(process(), &code);
  return code;
}

DWORD Program::Exit() {
  PostMessageA(Window(), WM_COMMAND, ID_APP_EXIT, 0);
  return WaitForExitCode();
}

}  // namespace vok::test
