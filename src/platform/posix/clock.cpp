// The clocks of Linux.
#include "platform/clock.h"

#include <ctime>

namespace vok {
namespace {

std::int64_t ReadMilliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

std::int64_t CalendarMilliseconds() { return ReadMilliseconds(CLOCK_REALTIME); }

std::uint64_t UptimeMilliseconds() { return ReadMilliseconds(CLOCK_BOOTTIME); }

void SleepMilliseconds(std::uint32_t milliseconds) {
  const timespec duration{milliseconds / 1000, milliseconds % 1000 * 1'000'000L};
  nanosleep(&duration, nullptr);
}

}  // namespace vok
