#include "app/start_at_boot.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/paths.h"
#include "app/service.h"
#include "driver/priority.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/text.h"
#include "platform/files.h"
#include "platform/names.h"

namespace vok {

bool gStartAtBoot = false;
int gInstanceNumber = kNoInstance;

namespace {

struct ServiceHandleCloser {
  void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

std::string WithInstance(std::string_view name) {
  return std::string(name) + (gInstanceNumber == kNoInstance ? "" : "-" + std::to_string(gInstanceNumber));
}

std::string NameSetting(std::string_view key, const std::string& fallback) {
  const std::string name = SettingGetString(gSettingsFileName, key).substr(0, sizeof gServiceName - 1);
  return name.empty() ? fallback : name;
}

void InstallService(SC_HANDLE manager, const std::string& name) {
  const std::string display_name = NameSetting("DisplayName", name);
  // Unquoted, "C:\Program Files\vok.exe" would start a C:\Program.exe that anyone may have put there.
  const std::string command = '"' + ProgramPath() + '"';
  const ServiceHandle service(CreateServiceA(manager, name.c_str(), display_name.c_str(), SERVICE_ALL_ACCESS,
                                             SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
                                             SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, command.c_str(),
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
  if (!service) {
    if (GetLastError() != ERROR_SERVICE_EXISTS) PrintToScreen("Error creating service.\n");
  } else if (IsWindows2000OrLater()) {
    char text[] = "Program to find probable prime numbers";
    SERVICE_DESCRIPTIONA description = {text};
    ChangeServiceConfig2A(service.get(), SERVICE_CONFIG_DESCRIPTION, &description);
  }
}

/// The program that a registered command starts: the command without the quotes around its path.
std::string ProgramOf(std::string_view command) {
  if (!command.starts_with('"')) return std::string(command);
  command.remove_prefix(1);
  return std::string(command.substr(0, command.find('"')));
}

/// Another copy of the program, in another folder, may have registered itself under the same name. Each copy
/// works in its own folder, so one whose file is a link to this one's, but which stands in another folder,
/// is another copy all the same.
bool IsThisProgram(std::string_view command) {
  const std::string program = ProgramOf(command);
  return IsSameFile(ProgramFolder(), FolderPart(program));
}

void ReportOtherCopy(const char* registration, const std::string& name, std::string_view command) {
  // The path has a line of its own, and a long one lines of its own.
  PrintToScreen(Format("The %s \"%s\" is left in place, since it starts another copy of %s:\n%s\n",
                       registration, name.c_str(), kProgramName, ProgramOf(command).c_str()));
}

/// The command line of the service, or nothing if it cannot be read.
std::optional<std::string> CommandOf(SC_HANDLE service) {
  DWORD size = 0;
  QueryServiceConfigA(service, nullptr, 0, &size);
  std::vector<QUERY_SERVICE_CONFIGA> config(size / sizeof(QUERY_SERVICE_CONFIGA) + 1);
  if (!QueryServiceConfigA(service, config.data(), static_cast<DWORD>(config.size() * sizeof config[0]),
                           &size))
    return std::nullopt;
  const char* const command = config[0].lpBinaryPathName;
  return command ? command : "";
}

void RemoveService(SC_HANDLE manager, const std::string& name) {
  const ServiceHandle service(OpenServiceA(manager, name.c_str(), SERVICE_ALL_ACCESS));
  std::optional<std::string> command;
  if (!service) {
    if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) PrintToScreen("Error opening service.\n");
  } else if (!(command = CommandOf(service.get()))) {
    PrintToScreen("Error opening service.\n");
  } else if (!IsThisProgram(*command)) {
    ReportOtherCopy("service", name, *command);
  } else if (!DeleteService(service.get())) {
    PrintToScreen("Error deleting service.\n");
  }
}

void RegisterWithServiceManager() {
  const std::string name = NameSetting("ServiceName", WithInstance(kDefaultServiceName));
  const ServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) {
    PrintToScreen("Couldn't open service control manager.\n");
  } else if (gStartAtBoot) {
    InstallService(manager.get(), name);
  } else {
    RemoveService(manager.get(), name);
  }
}

/// On Windows 9x a service process outlives the user's log-off. False when the library is missing.
bool DeclareServiceProcess() {
  const HMODULE kernel = LoadLibraryA("KERNEL32.DLL");
  if (!kernel) {
    PrintToScreen("Unable to load KERNEL32.DLL\n");
    return false;
  }
  using Declare = DWORD(WINAPI*)(DWORD process_id, DWORD is_service);
  const auto declare =
      reinterpret_cast<Declare>(reinterpret_cast<void*>(GetProcAddress(kernel, "RegisterServiceProcess")));
  constexpr DWORD kThisProcess = 0;
  if (!declare) {
    PrintToScreen("Unable to find RegisterServiceProcess\n");
  } else if (!declare(kThisProcess, gStartAtBoot)) {
    PrintToScreen("RegisterServiceProcess failed\n");
  }
  FreeLibrary(kernel);
  return true;
}

/// A value that is missing is as good as removed.
void RemoveRunServicesValue(HKEY key, const std::string& name) {
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string command(size, '\0');
    if (type != REG_SZ || RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(command.data()), &size) != ERROR_SUCCESS) {
      PrintToScreen("Can't delete registry entry.\n");
      return;
    }
    command.resize(std::strlen(command.c_str()));
    if (!IsThisProgram(command)) return ReportOtherCopy("registry value", name, command);
  }
  const LSTATUS status = RegDeleteValueA(key, name.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
    PrintToScreen("Can't delete registry entry.\n");
}

void RegisterInRunServices() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, R"(Software\Microsoft\Windows\CurrentVersion\RunServices)", 0,
                      nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    PrintToScreen("Can't create registry key.\n");
    return;
  }
  const std::string name = WithInstance(kProgramName);
  if (gStartAtBoot) {
    const std::string path = ProgramPath();
    const LSTATUS status =
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
    if (status != ERROR_SUCCESS) PrintToScreen("Can't write registry value.\n");
  } else {
    RemoveRunServicesValue(key, name);
  }
  RegCloseKey(key);
}

}  // namespace

void RegisterStartAtBoot() {
  if (!IsWindows9x()) {
    RegisterWithServiceManager();
  } else if (DeclareServiceProcess()) {
    RegisterInRunServices();
  }
}

}  // namespace vok
