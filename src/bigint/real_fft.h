// The real transform behind the big-integer products. It shares nothing with the weighted
// transforms of the FFT core, whose setup itself needs these products.
//
// The spectrum X(k) = sum of x[j] * e^(+2 pi i j k / n) of n reals is packed into the same n doubles:
//
//   | X(0) | X(n/2) | re X(1) | im X(1) | ... | re X(n/2 - 1) | im X(n/2 - 1) |
#pragma once

#include <cstddef>
#include <span>

namespace vok {

/// Makes the tables serve every power-of-two length up to n. They only grow.
void bigint_fft_prepare_tables(size_t n);
void bigint_fft_release_tables();

/// Reals to packed spectrum. The length is a power of two, at least 4.
void bigint_fft_forward(std::span<double> data);
/// Packed spectrum to n / 2 times the reals.
void bigint_fft_inverse(std::span<double> data);

/// Pointwise products of packed spectra: y = y * y, and y = x * y.
void bigint_fft_square_points(std::span<double> y);
void bigint_fft_mul_points(std::span<const double> x, std::span<double> y);

}  // namespace vok
