// The registration for a start at boot on systems, and with failures, that Wine does not offer.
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

TEST_F(StartAtBoot, FailuresAreToldUnlessAllIsAsWanted) {
  const auto message = [](bool wanted, const Substitute&) {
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

  const Substitute version = PretendWindows98();
  EXPECT_EQ(message(false, FailWith<ERROR_MOD_NOT_FOUND>(&LoadLibraryA)), "Unable to load KERNEL32.DLL\n");
  EXPECT_EQ(message(false, FailWith<ERROR_PROC_NOT_FOUND>(&GetProcAddress)),
            "Unable to find RegisterServiceProcess\n");
}

}  // namespace
}  // namespace vok::test
