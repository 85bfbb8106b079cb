// The process's entry point. It decides, before the language runtime has started, whether the windowed
// program runs on this thread or inside a service.
#include <new>

#include "app/application.h"
#include "app/service.h"
#include "driver/messages.h"
#include "driver/one_number.h"

/// The runtime's start-up: it constructs the static objects, calls WinMain and ends the process.
extern "C" int WinMainCRTStartup();

extern "C" int ProgramEntry() {
  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  // A script that redirects the standard handles looks like the service manager too; the dispatcher knows.
  const bool ordinary = startup.dwFlags == 0 || (startup.dwFlags & STARTF_USESHOWWINDOW);
  if (!ordinary && vok::RunAsService(&WinMainCRTStartup)) return 0;
  return WinMainCRTStartup();
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int show_command) {
  try {
    return vok::theApp.Run(show_command);
  } catch (const std::bad_alloc&) {
    // As the command line, the settings or the processor's description were read; nothing here needs memory.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), vok::kNoMemoryLeft.data(),
              static_cast<DWORD>(vok::kNoMemoryLeft.size()), &written, nullptr);
    return vok::kExitFailure;
  }
}
