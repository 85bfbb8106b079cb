// The middle of a product: the forward transform's last level, the point-wise product, and the inverse
// transform's first level.
// They run as one, so the spectrum never leaves the registers.
//
// Each kernel takes the set y of the destination, the set x of the same lines in the number being
// transformed (or, with transformed inputs, multiplied), and the set f in the transformed factor.
#pragma once

#include "fftsse2/kernels/complex_kernels.h"
#include "fftsse2/kernels/real_kernels.h"

namespace vok::sse2 {

inline Complex complex_square(Complex z) {
  const Pair cross = z.re * z.im;
  return {z.re * z.re - z.im * z.im, cross * xmm_two};
}

inline Complex complex_product(Complex a, Complex b) {
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

inline Quad square(const Quad& z) {
  return {complex_square(z.z0), complex_square(z.z1), complex_square(z.z2), complex_square(z.z3)};
}

inline Quad product(const Quad& a, const Quad& b) {
  return {complex_product(a.z0, b.z0), complex_product(a.z1, b.z1), complex_product(a.z2, b.z2),
          complex_product(a.z3, b.z3)};
}

template <fft_operation op>
Quad pointwise(const Quad& spectrum, const Line& factor_even, const Line& factor_odd) {
  if constexpr (op == FFT_OP_SQUARE) {
    return square(spectrum);
  } else {
    return product(spectrum, load_adjacent(factor_even, factor_odd));
  }
}

/// For rows whose lanes are independent: four lines, two butterflies.
template <class Sums, fft_operation op>
void pointwise_in_lanes(const auto& x, const auto& f, const auto& y, const twiddle_entry* w) {
  constexpr bool squares = op == FFT_OP_SQUARE;
  const auto finish = [&](int row, const Quad& spectrum, const twiddle_entry* triple) {
    const Quad z = pointwise<op>(spectrum, f[row], f[row + 1]);
    return twiddled_inv<(squares ? Sums::inverse : Sums::product_inverse)>(z, triple);
  };
  if constexpr (op == FFT_OP_FFT_ONLY) {
    radix4_twiddle_forward::run<Sums>(y, y, w);
  } else if constexpr (op == FFT_OP_MULTIPLY_TRANSFORMED) {
    store_split(y[0], y[1], finish(0, load_adjacent(x[0], x[1]), w));
    store_split(y[2], y[3], finish(2, load_adjacent(x[2], x[3]), w + kTriple));
  } else {
    constexpr Form first = squares ? Sums::first : Sums::product_first;
    constexpr Form second = squares ? Sums::first : Sums::product_second;
    const Quad a{y[0].adjacent(0), y[1].adjacent(0), y[2].adjacent(0), y[3].adjacent(0)};
    const Quad done = finish(0, twiddled_fwd<first>(a, w), w);
    const Complex b0 = y[0].adjacent(1), b1 = y[1].adjacent(1);
    store_split(y[0], y[1], done);
    const Quad b{b0, b1, y[2].adjacent(1), y[3].adjacent(1)};
    store_split(y[2], y[3], finish(2, twiddled_fwd<second>(b, w + kTriple), w + kTriple));
  }
}

// Where the lanes hold consecutive values of one sequence, the last level must work across them. Two lines
// hold two sequences of four values; transposed, each sequence has a lane, and so has its triple.

inline Quad sequences_to_lanes(const Line& first, const Line& second) {
  const Line a = transposed(first), b = transposed(second);
  return {a.adjacent(0), a.adjacent(1), b.adjacent(0), b.adjacent(1)};
}

/// Gives each sequence a line, in split pairing.
inline void lanes_to_sequences(Line& first, Line& second, const Quad& z) {
  const Line low = transposed(z.z0, z.z1), high = transposed(z.z2, z.z3);
  first.set_split(low.adjacent(0), high.adjacent(0));
  second.set_split(low.adjacent(1), high.adjacent(1));
}

template <class Sums, fft_operation op>
void pointwise_across_lanes(const auto& x, const auto& f, const auto& y, const twiddle_entry* w) {
  if constexpr (op == FFT_OP_FFT_ONLY) {
    store_adjacent(y[0], y[1], twiddled_fwd<Sums::second>(sequences_to_lanes(y[0], y[1]), w));
  } else {
    const Quad spectrum = op == FFT_OP_MULTIPLY_TRANSFORMED
                              ? load_adjacent(x[0], x[1])
                              : twiddled_fwd<Sums::product_second>(sequences_to_lanes(y[0], y[1]), w);
    lanes_to_sequences(y[0], y[1],
                       twiddled_inv<Sums::product_inverse>(pointwise<op>(spectrum, f[0], f[1]), w));
  }
}

}  // namespace vok::sse2
