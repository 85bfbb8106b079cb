// The rounding and radix constants that a setup computes for the routines.
#pragma once

#include <cstdint>

#include "fftcore/routine_constants.h"

namespace vok {

/// The record for k * 2^n + c in `len` words, of which the small ones have `b` bits.
fft_norm_constants fft_compute_asm_constants(double k, std::int32_t c, bool sse2, bool zero_padded,
                                             std::uint32_t len, std::int32_t b);

/// Cuts a whole number at the base of a big word, 2^(b+1), and at its square.
fft_split_multiplier<double> fft_split_at_word_base(double multiplier, std::int32_t b);

}  // namespace vok
