/*
 * Keeps stop-watches by subtracting the clock reading at a start and adding it at a stop, so that
 * repeated intervals add up until `PrintClock` clears them. Readings of 1000, 1250, 2000 and 2100
 * leave 350 ticks.
 */
#include "driver/clocks.h"

#include <algorithm>
#include <cmath>

#include "driver/run_settings.h"
#include "driver/text.h"
#include "fftcore/cpu.h"
#include "platform/clock.h"

namespace vok {
namespace {

double Now() {
  return gHaveFastClock ? cpu_read_perf_counter() : static_cast<double>(CalendarMilliseconds());
}
double TicksPerSecond() { return gHaveFastClock ? cpu_read_perf_frequency() : 1000; }

}  // namespace

void ClockStart(int clock) { gClocks[clock] -= Now(); }

void ClockStop(int clock) { gClocks[clock] += Now(); }

std::string PrintClock(int clock, int flags) {
  const double seconds = gClocks[clock] / TicksPerSecond();
  std::string text = seconds >= 1 ? Format("%.3f sec.", seconds) : Format("%.3f ms.", seconds * 1000);
  if (flags & kClockNewline) text += '\n';
  if ((flags & kClockClear) || ((flags & kClockClearUnlessCumulative) && !gCumulativeTiming))
    gClocks[clock] = 0;
  return text;
}

double TruncatePercent(double percent) {
  // With two decimals, 99.999 becomes 99.994 and prints as 99.99, where plain rounding would show
  // 100.00.
  const double half_of_last_decimal = 0.5 / std::pow(10.0, gPercentPrecision.load());
  return std::max(std::min(percent, 100.0) - half_of_last_decimal, 0.0);
}

}  // namespace vok
