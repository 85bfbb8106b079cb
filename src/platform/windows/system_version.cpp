// The version query of Windows.
#include "platform/system_version.h"

#include <windows.h>

namespace vok {

SystemVersion QuerySystemVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return {};
  const int major = static_cast<int>(info.dwMajorVersion);
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return {SystemVersion::kWindows9x, major};
  if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) return {SystemVersion::kWindowsNT, major};
  return {};
}

}  // namespace vok
