// The Fermat test of one number: nearly all the program's time goes here.
//
// base^(N - 1) mod N by binary exponentiation from the left. The exponent has T bits, and "bit b" is the
// b-th from the top; bit 0 is the start value, and each further bit is one squaring, times the base if set.
//
//   bit        1        30       50             128      256            T-50    T-30      T-1
//   squaring   | careful |    plain, each beginning the next one's transform      | careful |
//   round-off  |    measured      |              |        |               |    measured     |
//   save file                                    if due   if due     ... and at any bit on a stop
#pragma once

#include <cstdint>
#include <functional>

namespace vok {

enum : int {
  kTestRestart = -1,
  kTestStopped = 0,
  kTestFinished = 1,
  kTestNoMemoryAfterVerdict =
      2,                         ///< memory ran out after the verdict was known, which the results file lacks
  kTestNoMemoryAfterResult = 3,  ///< memory ran out after the verdict had gone to the results file
};

/// Whether `is_prime` holds a verdict after this result.
constexpr bool HasVerdict(int result) {
  return result == kTestFinished || result == kTestNoMemoryAfterVerdict || result == kTestNoMemoryAfterResult;
}

/// Records what follows from a verdict, such as a prime's line in the output file and the position, while the
/// test's value is still at hand. It calls `forget_save` when the save file may go. If it returns false after
/// that, the save file is written again, with the final value, so that the next start has nothing to test.
using RecordVerdict = std::function<bool(bool is_prime, const std::function<void()>& forget_save)>;

/// Tests `gNumber`, for which the FFT must be set up, from its save file if it has one. The setup is torn
/// down on every way out, std::bad_alloc included.
///   kTestFinished  `is_prime` holds the verdict, the result line is written and `record` has been called.
///                  Without `record`, the save file is deleted.
///   kTestStopped   the save file holds the progress.
///   kTestRestart   an arithmetic error was reported and waited out: set up again and call again.
///   kTestNoMemoryAfterVerdict, kTestNoMemoryAfterResult
///                  `is_prime` holds the verdict, but what follows from it may not be done: `record` may not
///                  have been called or may not have ended.
int RunProbablePrimeTest(std::uint32_t base, bool& is_prime, const RecordVerdict& record = {});

}  // namespace vok
