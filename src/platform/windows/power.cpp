// The power status of Windows.
#include "platform/power.h"

#include <windows.h>

namespace vok {

bool IsOnBattery() {
  constexpr BYTE kLineOnline = 1;
  SYSTEM_POWER_STATUS status;
  return GetSystemPowerStatus(&status) && status.ACLineStatus != kLineOnline;
}

}  // namespace vok
