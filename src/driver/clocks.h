// Stop-watches, and times and percentages as they are shown. Worker thread only.
#pragma once

#include <array>
#include <string>

namespace vok {

/// In ticks of the performance counter, or in milliseconds where there is none. A running stop-watch holds
/// its time so far minus the reading at its start.
inline std::array<double, 10> gClocks;

enum : int {
  kProgressClock = 0,  ///< since the last progress line
  kTestClock = 1,
};

void ClockStart(int clock);
void ClockStop(int clock);

enum : int { kClockNewline = 1, kClockClear = 2, kClockClearUnlessCumulative = 4 };

/// A stopped watch's time, as "12.345 sec." or "999.500 ms.". The flags say what else to do.
std::string PrintClock(int clock, int flags);

/// The value that shows `percent` cut, and never rounded up, when printed with `gPercentPrecision` decimals.
double TruncatePercent(double percent);

}  // namespace vok
