// Products of long numbers as a convolution of their pieces in double precision.
#pragma once

#include <cstddef>
#include <span>

#include "bigint/bigint.h"

namespace vok {

struct bigint_fft_shape {
  size_t length;   ///< Doubles in the transform: a power of two that holds the pieces of both factors.
  int piece_bits;  ///< 16, or fewer where the product could not be exact otherwise.
};

bigint_fft_shape bigint_fft_choose_shape(int32_t a_limbs, int32_t b_limbs);

/// Cuts a positive number into pieces balanced around zero, and pads them with zeros.
void bigint_fft_from_limbs(const bigint& number, int piece_bits, std::span<double> pieces);
/// Scales, rounds and carries the output of the inverse transform into `count` limbs. Returns the
/// largest distance of a piece from an integer.
double bigint_fft_to_limbs(std::span<const double> pieces, int piece_bits, int32_t count, bigint& number);

/// b *= a and b *= b, for positive numbers. They return the round-off of bigint_fft_to_limbs.
double bigint_mul_fft(const bigint& a, bigint& b);
double bigint_square_fft(bigint& b);

}  // namespace vok
