// The three ways from a candidate to a verdict. Worker thread only.
//
// The two that use the FFT start again after each arithmetic error. They return what `RunProbablePrimeTest`
// does, or the result code of a setup that failed, which is FFT_RESULT_NO_MEMORY wherever memory ran out
// before the verdict.
#pragma once

#include <cstdint>
#include <string>

#include "driver/prime_test.h"

namespace vok {

/// Tests k * b^n + c. `record` is called as `RunProbablePrimeTest` says.
int TestKBNC(double k, std::uint32_t b, std::uint32_t n, std::int32_t c, bool& is_prime,
             const RecordVerdict& record = {});

/// Tests `gNumber`, which is shown as `text`.
int TestGeneralNumber(const std::string& text, bool& is_prime);

/// Tests `gNumber` with big integers alone, and without a word on the screen.
bool SmallNumberIsProbablePrime();

/// A result code in words: "out of memory (error 1005)".
std::string DescribeSetupFailure(int code);

}  // namespace vok
