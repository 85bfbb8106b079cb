/*
 * Turns the error flags and the measured roundoff of a squaring into a verdict, and reports new
 * errors. A sum mismatch or excess roundoff leaves its bit and values in globals; when a rerun
 * meets exactly the same ones, the error counts as reproducible and is disregarded. Waiting before
 * such a rerun is a separate step for the caller.
 */
#include "driver/arithmetic_errors.h"

#include <string>

#include "driver/control.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/screen.h"
#include "driver/text.h"
#include "fftcore/routine_interface.h"
#include "platform/clock.h"

namespace vok {
namespace {

constexpr double kRoundoffLimit = 0.40;
constexpr int kWaitSeconds = 300, kFlashSeconds = 10;

Squaring ReportError(std::uint32_t bit, const std::string& text) {
  PrintToScreenAndResults(Format("Bit: %u/%u, %s", bit, gTestBits, text.c_str()));
  return Squaring::kError;
}

Squaring DisregardError() {
  AppendToResults("Disregard last error.  Result is reproducible and thus not a hardware problem.\n");
  return Squaring::kErrorRepeated;
}

Squaring JudgeSumMismatch(std::uint32_t bit, double inputs, double outputs, bool may_disregard) {
  // The doubles must match exactly; a mismatch with other values is a new error and replaces the
  // remembered one.
  if (may_disregard && bit == gLastSumErrorBit && inputs == gLastSumErrorInputs &&
      outputs == gLastSumErrorOutputs) {
    return DisregardError();
  }
  gLastSumErrorBit = bit;
  gLastSumErrorInputs = inputs;
  gLastSumErrorOutputs = outputs;
  return ReportError(bit, Format("ERROR: SUM(INPUTS) != SUM(OUTPUTS), %.16g != %.16g\n", inputs, outputs));
}

Squaring JudgeRoundoff(std::uint32_t bit, double roundoff, bool may_disregard) {
  if (may_disregard && bit == gLastRoundoffErrorBit && roundoff == gLastRoundoffError)
    return DisregardError();
  gLastRoundoffErrorBit = bit;
  gLastRoundoffError = roundoff;
  return ReportError(bit, Format("ERROR: ROUND OFF (%.10g) > 0.40\n", roundoff));
}

}  // namespace

Squaring CheckSquaring(std::uint32_t bit, const double* x, bool roundoff_measured, bool may_disregard) {
  // Nothing is remembered here, so an illegal sum never passes as a repeat.
  if (fft_error_flags & FFT_ERR_ILLEGAL_SUM) {
    ReportIllegalSum(bit);
    return Squaring::kError;
  }
  Squaring verdict = Squaring::kSound;
  if (fft_error_flags & FFT_ERR_SUM_MISMATCH) {
    verdict = JudgeSumMismatch(bit, fft_header(x).sum_inputs, fft_header(x).sum_outputs, may_disregard);
  }
  // A repeated sum mismatch does not end the check: a new roundoff error still turns the verdict
  // into kError. After a new mismatch the roundoff is neither judged nor remembered.
  if (verdict != Squaring::kError && roundoff_measured && fft_max_roundoff > kRoundoffLimit) {
    verdict = JudgeRoundoff(bit, fft_max_roundoff, may_disregard);
  }
  return verdict;
}

void ReportIllegalSum(std::uint32_t bit) { ReportError(bit, "ERROR: ILLEGAL SUMOUT\n"); }

void ReportErrorAgain() {
  PrintToScreenAndResults(
      "The error came back.  Continuing from last save file with more room in each word.\n");
}

bool WaitAfterError() {
  PrintToScreen("Waiting five minutes before restarting.\n");
  FlashStatusIcon(kFlashSeconds);
  SleepMilliseconds(kFlashSeconds * 1000);
  SetStatusIcon(kStatusIdle);
  // The flashing counts towards the 300 seconds, so 290 rounds remain. Only these look for a stop,
  // which leaves the icon idle.
  for (int second = kFlashSeconds; second < kWaitSeconds; ++second) {
    SleepMilliseconds(1000);
    if (CheckStopRequest()) return false;
  }
  SetStatusIcon(kStatusWorking);
  return true;
}

}  // namespace vok
