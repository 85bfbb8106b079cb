// The calendar, the uptime and sleeping. The tests link their own version, in which a wait takes no time.
#pragma once

#include <cstdint>

namespace vok {

/// Milliseconds since 1970 on the calendar clock, which may be set back.
std::int64_t CalendarMilliseconds();
inline std::int64_t CalendarSeconds() { return CalendarMilliseconds() / 1000; }

/// Milliseconds since the system was started.
std::uint64_t UptimeMilliseconds();

/// On Linux a signal that the program handles ends the sleep early.
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace vok
