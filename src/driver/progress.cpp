/*
 * Turns the squarings of a test into progress lines, window titles and marks in the results file.
 * Two of the global clocks do the timing: one runs from construction to the result, the other is
 * stopped and restarted around each progress line. Since those clocks are shared, a new object
 * resets the times of an earlier one.
 */
#include "driver/progress.h"

#include <algorithm>

#include "driver/clocks.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/text.h"
#include "fftcore/fft.h"

namespace vok {
namespace {

std::string PercentText(std::uint32_t bit) {
  // The product is taken in double, where a large bit number cannot overflow 32 bits.
  return Format("%.*f%%", static_cast<int>(gPercentPrecision), TruncatePercent(bit * 100.0 / gTestBits));
}

}  // namespace

Progress::Progress() {
  gClocks.fill(0);
  ClockStart(kProgressClock);
  ClockStart(kTestClock);
}

void Progress::Announce(bool resumed, std::uint32_t bit) {
  const char* number = gNumberText.c_str();
  PrintToScreen(resumed ? Format("Resuming probable prime test of %s at bit %u [%s]\n", number, bit,
                                 PercentText(bit).c_str())
                        : Format("Starting probable prime test of %s\n", number));
  PrintToScreen(Format("Using %s\n", fft_length_text().c_str()));
  ReserveProgressLine();
  ShowProgressTitle(gNumberText);
}

void Progress::CountSquaring(std::uint32_t next_bit) {
  ++squarings_;
  if (gErrorCheck) {
    const std::uint32_t bit = next_bit - 1;
    // The lowest error leaves out the careful first bits, while the highest covers every checked
    // squaring.
    if (bit > kCarefulBits) lowest_roundoff_ = std::min(lowest_roundoff_, fft_max_roundoff);
    highest_roundoff_ = std::max(highest_roundoff_, fft_max_roundoff);
  }
  // Both divisors must be nonzero, which LoadSettings ensures by its lower limits.
  if (next_bit % gOutputIterations == 0) ShowProgress(next_bit);
  if (next_bit % gResultsFileIterations == 0) AppendToResults(Format("Bit %u / %u\n", next_bit, gTestBits));
}

void Progress::ShowProgress(std::uint32_t bit) {
  const std::string percent = PercentText(bit);
  ShowProgressTitle(percent + " of " + gNumberText);

  std::string line = Format("%s, bit: %u / %u [%s]", gNumberText.c_str(), bit, gTestBits, percent.c_str());
  if (gErrorCheck && bit > kCarefulBits) {
    line += Format(".  Round off: %10.10f to %10.10f", lowest_roundoff_, highest_roundoff_);
  }
  ClockStop(kProgressClock);
  if (gCumulativeTiming) {
    line += ".  Time thusfar: ";
  } else {
    line += ".  Time per bit: ";
    // The count is used, not gOutputIterations, because a resumed test joins midway: from a first
    // call with 12346 to the line at 20000 there are 7655 squarings. CountSquaring has already
    // raised it, so it is not 0 here. Cumulative timing keeps both count and clock running.
    gClocks[kProgressClock] /= squarings_;
    squarings_ = 0;
  }
  RewriteProgressLine(line + PrintClock(kProgressClock, kClockNewline | kClockClearUnlessCumulative));
  ClockStart(kProgressClock);
}

void Progress::ShowResult(const std::string& result) {
  ClockStop(kTestClock);
  RewriteProgressLine(result + "  Time: " + PrintClock(kTestClock, kClockNewline | kClockClear));
}

}  // namespace vok
