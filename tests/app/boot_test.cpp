// The registration for a start at boot on systems, and with failures, that Wine does not offer.
#include <string>

#include "app/paths.h"
#include "app/shell.h"
#include "driver/screen.h"

namespace vok::test {
namespace {

using StartAtBoot = Shell;

std::string RunServicesValue(const char* name) {
  char value[4096] = "none";
  DWORD size = sizeof value;
  RegGetValueA(HKEY_LOCAL_MACHINE, R"(Software\Microsoft\Windows\CurrentVersion\RunServices)", name,
               RRF_RT_REG_SZ, nullptr, value, &size);
  return value;
}

TEST_F(StartAtBoot, Windows9xGetsARegistryValueAndAServiceProcess) {
  static DWORD declared;
  const Substitute version = PretendWindows98();
  const Substitute look_up(&GetProcAddress, [](HMODULE, const char*) {
    const auto declare = +[](DWORD, DWORD is_service) -> DWORD {
      declared = is_service;
      return TRUE;
    };
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(declare));
  });
  gInstanceNumber = 2;
  for (const bool wanted : {true, false, false}) {
    gStartAtBoot = wanted;
    RegisterStartAtBoot();
    EXPECT_EQ(RunServicesValue("VOK-2"), wanted ? ProgramPath() : "none");
    EXPECT_EQ(declared, wanted);
  }
  EXPECT_EQ(LastLines(1), "");
}

std::string Capitals(std::string text) {
  CharUpperA(text.data());
  return text;
}

// A copy works in its own folder, so any program file there is this copy's.
TEST_F(StartAtBoot, OnlyARegistrationThatStartsAProgramInThisFolderIsRemoved) {
  // Another copy's path, longer than a line of the screen, is broken into lines that the screen keeps.
  const std::string self = ProgramPath(), elsewhere = folder / (std::string(120, 'x') + "\\app_tests.exe");
  const std::string odd_but_this = ProgramFolder() + "run\\..\\" + self.substr(self.rfind('\\') + 1);
  const struct {
    std::string command;
    std::string program;  ///< empty if that is this program
  } cases[] = {
      {'"' + self + '"', ""},
      {'"' + Capitals(self) + '"', ""},
      {self, ""},
      {'"' + odd_but_this + '"', ""},
      {'"' + elsewhere + '"', elsewhere},
      {'"' + self + ".old\"", ""},
      {'"' + elsewhere + "\" -A2", elsewhere},
  };
  /// Removes the registration if this program should, and gives what the screen then says.
  const auto remove = [](const std::string& registration, const std::string& program) {
    PrintToScreen("nothing\n");
    gStartAtBoot = false;
    RegisterStartAtBoot();
    const std::string told =
        program.empty() ? ""
                        : "The " + registration +
                              " is left in place, since it starts another copy of VOK:\n" + program + '\n';
    // The other program's name takes as many lines as the test folder's name needs.
    EXPECT_TRUE(EndsWithWhole(LastLines(12), "nothing\n" + told)) << LastLines(12);
  };

  const SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  constexpr const char* kService = "Primes here or there";
  folder.WriteSettings("ServiceName=" + std::string(kService) + '\n');
  for (const auto& [command, program] : cases) {
    SCOPED_TRACE(command);
    // On demand, so that a failed test leaves nothing that would start with the next boot of Wine.
    const SC_HANDLE created = CreateServiceA(
        manager, kService, kService, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(created) << GetLastError();
    // A deleted service stays until its last handle is closed.
    CloseServiceHandle(created);
    remove("service \"" + std::string(kService) + '"', program);
    const SC_HANDLE left = OpenServiceA(manager, kService, SERVICE_ALL_ACCESS);
    EXPECT_EQ(left != nullptr, !program.empty());
    if (left) DeleteService(left), CloseServiceHandle(left);
  }
  CloseServiceHandle(manager);

  const Substitute version = PretendWindows98();
  const Substitute look_up(&GetProcAddress, [](HMODULE, const char*) {
    const auto declare = +[](DWORD, DWORD) -> DWORD { return TRUE; };
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(declare));
  });
  constexpr const char* kRunServices = R"(Software\Microsoft\Windows\CurrentVersion\RunServices)";
  for (const auto& [command, program] : cases) {
    SCOPED_TRACE(command);
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, kRunServices, "VOK", REG_SZ, command.c_str(),
                              static_cast<DWORD>(command.size() + 1)),
              ERROR_SUCCESS);
    remove("registry value \"VOK\"", program);
    EXPECT_EQ(RunServicesValue("VOK"), program.empty() ? "none" : command);
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunServices, "VOK");
  }
  // A value that names no program at all is not known to be this program's.
  const DWORD number = 1;
  RegSetKeyValueA(HKEY_LOCAL_MACHINE, kRunServices, "VOK", REG_DWORD, &number, sizeof number);
  RegisterStartAtBoot();
  EXPECT_EQ(LastLines(1), "Can't delete registry entry.\n");
  EXPECT_EQ(RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kRunServices, "VOK"), ERROR_SUCCESS);
}

/// The registry's calls give their error as their result.
template <LSTATUS kError, class... Arguments>
Substitute RefuseWith(LSTATUS (*real)(Arguments...)) {
  return {real, [](Arguments...) { return kError; }};
}

TEST_F(StartAtBoot, FailuresAreToldUnlessAllIsAsWanted) {
  const auto message = [](bool wanted, const auto&...) {
    PrintToScreen("nothing\n");
    gStartAtBoot = wanted;
    RegisterStartAtBoot();
    return LastLines(1);
  };
  EXPECT_EQ(message(false, FailWith<ERROR_ACCESS_DENIED>(&OpenSCManagerA)),
            "Couldn't open service control manager.\n");
  EXPECT_EQ(message(true, FailWith<ERROR_ACCESS_DENIED>(&CreateServiceA)), "Error creating service.\n");
  EXPECT_EQ(message(true, FailWith<ERROR_SERVICE_EXISTS>(&CreateServiceA)), "nothing\n");
  EXPECT_EQ(message(false, FailWith<ERROR_ACCESS_DENIED>(&OpenServiceA)), "Error opening service.\n");
  EXPECT_EQ(message(false, FailWith<ERROR_SERVICE_DOES_NOT_EXIST>(&OpenServiceA)), "nothing\n");

  // A service that is there but cannot be deleted.
  static int undeletable;
  static const SC_HANDLE service = reinterpret_cast<SC_HANDLE>(&undeletable);
  // Assigned, not initialised: a constant would be the address of a stub that jumps through the import slot.
  static decltype(&CloseServiceHandle) close;
  close = &CloseServiceHandle;
  EXPECT_EQ(message(false, Substitute(&OpenServiceA, [](SC_HANDLE, const char*, DWORD) { return service; }),
                    Substitute(&QueryServiceConfigA,
                               [](SC_HANDLE, QUERY_SERVICE_CONFIGA* config, DWORD, DWORD*) -> BOOL {
                                 static std::string command = ProgramPath();
                                 if (config) config->lpBinaryPathName = command.data();
                                 return config != nullptr;
                               }),
                    FailWith<ERROR_ACCESS_DENIED>(&DeleteService),
                    Substitute(&CloseServiceHandle,
                               [](SC_HANDLE handle) { return handle == service ? TRUE : close(handle); })),
            "Error deleting service.\n");
  EXPECT_EQ(message(false, Substitute(&OpenServiceA, [](SC_HANDLE, const char*, DWORD) { return service; }),
                    FailWith<ERROR_ACCESS_DENIED>(&QueryServiceConfigA),
                    Substitute(&CloseServiceHandle,
                               [](SC_HANDLE handle) { return handle == service ? TRUE : close(handle); })),
            "Error opening service.\n");

  const Substitute version = PretendWindows98();
  EXPECT_EQ(message(false, FailWith<ERROR_MOD_NOT_FOUND>(&LoadLibraryA)), "Unable to load KERNEL32.DLL\n");
  EXPECT_EQ(message(false, FailWith<ERROR_PROC_NOT_FOUND>(&GetProcAddress)),
            "Unable to find RegisterServiceProcess\n");
  const Substitute refusing_declaration(&GetProcAddress, [](HMODULE, const char*) {
    const auto declare = +[](DWORD, DWORD) -> DWORD { return FALSE; };
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(declare));
  });
  // A value left behind would start this test at the next boot of Wine, so none is written.
  EXPECT_EQ(message(false), "RegisterServiceProcess failed\n");
  EXPECT_EQ(message(true, RefuseWith<ERROR_ACCESS_DENIED>(&RegCreateKeyExA)), "Can't create registry key.\n");
  EXPECT_EQ(message(true, RefuseWith<ERROR_ACCESS_DENIED>(&RegSetValueExA)), "Can't write registry value.\n");
  EXPECT_EQ(message(false, RefuseWith<ERROR_ACCESS_DENIED>(&RegDeleteValueA)),
            "Can't delete registry entry.\n");
}

}  // namespace
}  // namespace vok::test
