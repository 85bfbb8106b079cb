#include "app/application.h"

#include <shellapi.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs.h"
#include "app/document.h"
#include "app/main_frame.h"
#include "app/paths.h"
#include "app/service.h"
#include "app/single_instance.h"
#include "app/start_at_boot.h"
#include "app/view.h"
#include "driver/files.h"
#include "driver/folder_claim.h"
#include "driver/messages.h"
#include "driver/one_number.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "driver/text.h"
#include "platform/files.h"
#include "platform/names.h"

namespace vok {

CTolvaneApp theApp;

namespace {

/// A service's command line has no switches: its instance number is in its name, as in "VOK Service-3".
int InstanceNumber(const Switches& switches) {
  const std::string_view name = gServiceName;
  constexpr std::size_t kDash = kDefaultServiceName.size();
  return name.size() > kDash && name[kDash] == '-' ? std::atoi(&name[kDash + 1]) : switches.instance;
}

void PlaceWindow(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  const auto side = [](const char* key) { return SettingGetInt(gSettingsFileName, key, 0); };
  const RECT saved = {side("Left"), side("Top"), side("Right"), side("Bottom")};
  if (std::int64_t{saved.left} + saved.top + saved.right + saved.bottom != 0)
    placement.rcNormalPosition = saved;
  placement.showCmd = HidesWhenMinimised() ? SW_HIDE : SW_SHOWMINIMIZED;
  SetWindowPlacement(window, &placement);
}

/// A script reads the standard error. A desktop program or a service has none.
bool WriteToStandardError(std::string_view text) {
  const HANDLE screen = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  return screen && screen != INVALID_HANDLE_VALUE &&
         WriteFile(screen, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

/// Without a script, in a box that needs no memory: one with the stop sign that holds up the system, or for a
/// service one on the user's desktop.
void ShowNoMemoryLeft() {
  if (WriteToStandardError(kNoMemoryLeft)) return;
  const UINT where = RunsAsService() ? MB_SERVICE_NOTIFICATION : MB_SYSTEMMODAL;
  MessageBoxA(nullptr, kNoMemoryLeft.data(), kProgramName, MB_OK | MB_ICONHAND | where);
}

/// Why this process does not work the folder, when no window of another comes up to show it.
void ShowRefusal(const std::string& text) {
  if (WriteToStandardError(text + '\n')) return;
  const UINT where = RunsAsService() ? MB_SERVICE_NOTIFICATION : 0;
  MessageBoxA(nullptr, text.c_str(), kProgramName, MB_OK | MB_ICONEXCLAMATION | where);
}

/// The arguments after the program's name, each in the code page, as Windows keeps them in its wide form.
std::vector<NameInCodePage> CommandLineArguments() {
  int count = 0;
  LPWSTR* const wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) throw std::bad_alloc();
  std::vector<NameInCodePage> arguments;
  for (int index = 1; index < count; ++index) arguments.push_back(InCodePage(wide[index]));
  LocalFree(wide);
  return arguments;
}

/// Why a name that the program is given, or its own folder's, cannot be taken: one that holds a letter that
/// the code page cannot hold. The switches are those of the same arguments.
std::optional<std::string> NameBeyondTheCodePage(const std::vector<NameInCodePage>& arguments,
                                                 const Switches& switches) {
  if (!ProgramPathIsWhole())
    return BeyondTheCodePage("enter the program's folder", FolderPart(ProgramPath()));
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    if (arguments[index].whole) continue;
    for (std::size_t folder = 0; folder < switches.folders.size(); ++folder) {
      if (switches.folder_arguments[folder] == index)
        return BeyondTheCodePage("enter the folder", switches.folders[folder]);
    }
    return BeyondTheCodePage("take the argument", arguments[index].name, "it");
  }
  return std::nullopt;
}

/// Claims the settings file that the names lead to. A second process for it on this machine brings up the
/// first one's window; one of the other program, or of another machine, is only said to hold the file. The
/// exit code, if this process is not to work.
std::optional<int> ClaimSettings(HWND window) {
  // The file that the settings are read from and written to until the end.
  const std::string settings_file = SettingsFileOf(gSettingsFileName);
  const SettingsPlace place = PlaceOf(settings_file);
  const bool one_number = gCommandLineNumber.has_value();
  // The window and its mutex are named after the folder's identity. A test of one number saves nothing, so
  // it goes on without them where the folder cannot be opened, as it does without the lock; the lock still
  // keeps it out where another process holds it.
  const std::optional<FolderIdentity> folder = IdentifyFolder(place.folder);
  if (!folder && !one_number) {
    // A name too long to be opened is one that the lock would refuse too, and is told as the lock tells it;
    // so is a folder that is not there, which the user has to make.
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    ShowRefusal(error == ERROR_FILENAME_EXCED_RANGE
                    ? *ClaimRefusal({FolderLock::kNameTooLong, place, one_number})
                    : CannotLockFolder(place.folder, missing ? "it is not there." : "it cannot be opened."));
    return kExitFailure;
  }
  if (folder) gInstanceHash = InstanceHash(*folder, place.name);
  const SettingsLock lock = LockSettingsFile(settings_file, one_number);
  if (lock.lock == FolderLock::kInUse && folder && ShowFirstProcess()) {
    WriteToStandardError(SettingsFileInUse(place, "its window is brought up") + '\n');
    // A script that waits for an answer must not take silence for success.
    return one_number ? kExitFailure : kExitDone;
  }
  if (const std::optional<std::string> refusal = ClaimRefusal(lock)) {
    ShowRefusal(*refusal);
    return kExitFailure;
  }
  if (folder && !ClaimInstance(window)) {
    ReleaseInstance();
    return one_number ? kExitFailure : kExitDone;
  }
  return std::nullopt;
}

}  // namespace

const MessageMap& CTolvaneApp::GetMessageMap() const {
  static const MessageMap map =
      Extend(Application::GetMessageMap(), {
                                               OnCommand(ID_APP_ABOUT, &CTolvaneApp::OnAppAbout),
                                               OnCommand(ID_FILE_NEW, &CTolvaneApp::OnFileNew),
                                           });
  return map;
}

bool CTolvaneApp::InitInstance() {
  try {
    return StartUp();
  } catch (const std::bad_alloc&) {
    // As the command line, the settings or the processor's description were read. No worker runs yet.
    ShowNoMemoryLeft();
    exit_code_ = kExitFailure;
    return false;
  }
}

bool CTolvaneApp::StartUp() {
  AddDocTemplate(SingleDocumentTemplate<CTolvaneDoc, CMainFrame, CTolvaneView>(IDR_MAINFRAME));
  RunCommand(ID_FILE_NEW);
  const HWND window = MainWindow();
  if (!window) return false;

  // One reading of the command line gives both the switches and the names to check.
  const std::vector<NameInCodePage> arguments = CommandLineArguments();
  std::vector<std::string> texts;
  for (const NameInCodePage& argument : arguments) texts.push_back(argument.name);
  const Switches switches = ParseSwitches(texts);
  if (const std::optional<std::string> refusal = NameBeyondTheCodePage(arguments, switches)) {
    ShowRefusal(*refusal);
    exit_code_ = kExitFailure;
    return false;
  }
  gCommandLineNumber = switches.number;
  gInstanceNumber = InstanceNumber(switches);
  EnterFolder(ProgramFolder());
  for (const std::string& folder : switches.folders) EnterFolder(folder);

  // The claim is on the settings file that WorkingDir and prime.ini lead to, in the folder where it lies.
  SetupFileNames(gInstanceNumber);
  if (const std::optional<int> refused = ClaimSettings(window)) {
    exit_code_ = *refused;
    return false;
  }
  LoadSettings();
  SetWindowTextA(window, kProgramName);
  PlaceWindow(window);
  if (gTrayIcon) TrayIconOp(TrayOperation::kAdd);
  // Refused or missing settings would say that start at boot is not wanted, and remove this copy's service.
  if (SettingsFileWasRead(gSettingsFileName) &&
      ReadFileContents(SettingsFileOf(gSettingsFileName), 0).status != FileContents::kMissing) {
    gStartAtBoot = SettingGetInt(gSettingsFileName, kStartAtBootKey, 0) != 0;
    RegisterStartAtBoot();
  }
  if (!HidesWhenMinimised()) ShowWindow(window, show_command());
  PostMessageA(window, WM_COMMAND, ID_CONTINUE, 0);
  return true;
}

int CTolvaneApp::ExitInstance() {
  ReleaseInstance();
  return exit_code_;
}

void CTolvaneApp::OnAppAbout() { CAboutDlg().DoModal(); }

void CTolvaneApp::PostExit(int exit_code) {
  exit_code_ = exit_code;
  PostMessageA(gMainWindow, WM_COMMAND, ID_APP_EXIT, 0);
}

void RequestExit(int exit_code) { theApp.PostExit(exit_code); }

}  // namespace vok
