#include "app/start_at_boot.h"

#include <windows.h>

#include <memory>
#include <string>

#include "app/main_frame.h"
#include "app/paths.h"
#include "app/service.h"
#include "driver/priority.h"
#include "driver/screen.h"
#include "driver/settings.h"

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

void RemoveService(SC_HANDLE manager, const std::string& name) {
  const ServiceHandle service(OpenServiceA(manager, name.c_str(), SERVICE_ALL_ACCESS));
  if (!service) {
    if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) PrintToScreen("Error opening service.\n");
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
    const LSTATUS status = RegDeleteValueA(key, name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
      PrintToScreen("Can't delete registry entry.\n");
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
