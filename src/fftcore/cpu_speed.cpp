// Measures the clock speed: the time-stamp counter against a reference clock, until three rounds agree.
#include <chrono>
#include <cmath>

#include "fftcore/cpu.h"
#include "platform/processor.h"

namespace vok {
namespace {

// Returns the first reading that differs, so that a measurement starts right at a step of the
// clock and not somewhere within it. The clock must advance for the loop to end.
double await_step(const std::function<double()>& read, double from) {
  double now;
  do now = read();
  while (now == from);
  return now;
}

double mhz_over_one_millisecond(const cpu_clocks& clocks) {
  const double ticks = std::trunc(clocks.perf_frequency / 1000);
  const double start = await_step(clocks.read_perf_counter, clocks.read_perf_counter());
  const std::uint64_t first_cycle = clocks.read_tsc();
  double end;
  do end = clocks.read_perf_counter();
  while (end < start + ticks);
  const double cycles = clocks.read_tsc() - first_cycle;
  // Dividing by the ticks that really passed makes up for overshooting the millisecond. At
  // 10,000,000 ticks a second, 3,000,000 cycles over 10,000 ticks give 3000 MHz.
  return cycles * clocks.perf_frequency / (end - start) / 1e6;
}

double mhz_over_one_coarse_step(const cpu_clocks& clocks) {
  const double start = await_step(clocks.read_milliseconds, clocks.read_milliseconds());
  const std::uint64_t first_cycle = clocks.read_tsc();
  const double end = await_step(clocks.read_milliseconds, start);
  const double cycles = clocks.read_tsc() - first_cycle;

  // A clock that steps 18.2 times a second shows each step rounded to 50 or 60 milliseconds.
  double seconds = (end - start) / 1000;
  // With 5,492,549 cycles, a step shown as 50 milliseconds thus gives 100 MHz instead of about
  // 110.
  if (seconds >= 0.049 && seconds <= 0.061) seconds = 0.054925493;
  return cycles / seconds / 1e6;
}

// Slides a window over the last three results. For 2998, 3000 and 3001 the mean is 2999.67, and
// 2998 is too far off; a fourth result of 3000 makes it 3000.33 and ends the loop. Round
// most_rounds, which must be at least 3, returns its mean without agreement.
double agreed_mhz(const cpu_clocks& clocks, double (*measure)(const cpu_clocks&), int most_rounds) {
  double oldest = measure(clocks), middle = measure(clocks);
  for (int round = 3;; ++round) {
    const double newest = measure(clocks), mean = (oldest + middle + newest) / 3;
    const auto agrees = [mean](double mhz) { return std::abs(mhz - mean) <= 1; };
    if (round == most_rounds || (agrees(oldest) && agrees(middle) && agrees(newest))) return mean;
    oldest = middle;
    middle = newest;
  }
}

}  // namespace

bool cpu_has_perf_counter() { return performance_counter().has_value(); }

double cpu_read_perf_counter() { return performance_counter().value_or(0); }

double cpu_read_perf_frequency() { return performance_ticks_per_second(); }

double cpu_read_milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Needs the flags from cpu_identify: without CPU_RDTSC the counter is not read at all.
void cpu_measure_speed(const cpu_clocks& clocks) {
  if (!(cpu_flags & CPU_RDTSC)) {
    cpu_speed_mhz = CPU_ASSUMED_MHZ;
  } else if (clocks.has_perf_counter) {
    cpu_speed_mhz = agreed_mhz(clocks, mhz_over_one_millisecond, 20);
  } else {
    cpu_speed_mhz = agreed_mhz(clocks, mhz_over_one_coarse_step, 10);
  }
}

}  // namespace vok
