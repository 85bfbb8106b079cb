// The clocks of Windows.
#include "platform/clock.h"

#include <windows.h>

#include <chrono>

namespace vok {

std::int64_t CalendarMilliseconds() {
  using namespace std::chrono;
  // Follows changes of the system clock.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Counts in 64 bits, so it does not wrap after 49.7 days as GetTickCount does.
std::uint64_t UptimeMilliseconds() { return GetTickCount64(); }

void SleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace vok
