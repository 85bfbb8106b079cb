// Tells a sound squaring from a faulty one, and an error that repeats from a fault of the hardware.
#pragma once

#include <cstdint>

namespace vok {

// The last errors that counted. They outlast the restart of a test, whose purpose is to meet them again.
inline std::uint32_t gLastSumErrorBit = 0;
inline double gLastSumErrorInputs = 0, gLastSumErrorOutputs = 0;
inline std::uint32_t gLastRoundoffErrorBit = 0;
inline double gLastRoundoffError = 0;

/// Whether an error at this bit could turn out to be a repeat.
inline bool IsRememberedErrorBit(std::uint32_t bit) {
  return bit == gLastSumErrorBit || bit == gLastRoundoffErrorBit;
}

enum class Squaring {
  kSound,
  kErrorRepeated,  ///< the same bit and values as the last error of its kind: no fault of the hardware
  kError,
};

/// Judges the squaring that has just left x, and reports what is wrong with it. Without `may_disregard` an
/// exact repeat is an error like any other.
Squaring CheckSquaring(std::uint32_t bit, const double* x, bool roundoff_measured, bool may_disregard = true);

/// Says that an error has come back after the wait, so that the test goes on at once with a longer transform.
void ReportErrorAgain();

/// Reports that the value at this bit is not a number.
void ReportIllegalSum(std::uint32_t bit);

/// Waits five minutes, in which an overheated processor can cool. False if a stop ends the wait.
bool WaitAfterError();

}  // namespace vok
