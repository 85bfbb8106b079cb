// Big-integer arithmetic modulo the N of the setup that stands. For k * 2^n + c it all takes linear time.
#pragma once

#include <cstdint>

#include "bigint/bigint.h"

namespace vok {

/// Room for k * N, and for what the two functions below pass through.
std::int64_t fft_modulus_room();

/// As fft_reduce_bigint, for an x with room for the longer of its value and fft_modulus_room().
void fft_reduce_in_place(bigint& x);

/// x = x / k mod N, for x in [0, N).
void fft_divide_by_k(bigint& x);

}  // namespace vok
