// Arithmetic modulo any N of B bits: the transform works modulo 2^m - 1, with m so large that a product P
// never wraps, and two more products reduce it.
//
//   R = floor(2^(2B+10) / N) * 2^(m-2B-10)       about 2^m / N
//
//            bit 0                       m/2                        m
//   P        | cleared      | the high part        |                |
//   P * R    | P / N, wrapped around |    |      | its fraction     |
//   q        | P / N                 |    | cleared                 |      P - q * N is within a few N
//
// Clearing the low words of P keeps the fraction short enough to stay in the upper half.
#pragma once

#include <cstdint>

#include "fftcore/selection.h"

namespace vok {

/// The entry that a generic setup takes for a modulus of so many bits.
fft_choice fft_select_generic_entry(std::int64_t modulus_bits, std::uint32_t forced_len);

}  // namespace vok
