// The process's entry point. It decides, before the language runtime has started, whether the windowed
// program runs on this thread or inside a service.
#include "app/application.h"
#include "app/service.h"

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

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int show_command) { return vok::theApp.Run(show_command); }
