// The middle of a product for the two lines of a minus transform that are still partly real.
//
// After `sequences_to_lanes`, lane 0 holds the even sequence in its real parts and the odd one in its
// imaginary parts; lane 1 is an ordinary complex sequence. Each step computes both ways and keeps one lane of
// each. The spectrum is stored a lane to a line, with X[k] the transform of the n words and s = n / 16:
//
//   line 0   X[0]  X[8s]    X[4s]   X[2s]   X[10s]       two real terms, then real and imaginary parts
//   line 1       X[s]       X[9s]   X[5s]   X[13s]
#pragma once

#include "fftsse2/kernels/pointwise.h"

namespace vok::sse2 {

/// Lane 0 of `real` beside lane 1 of `complex`.
inline Quad merge_lanes(const Quad& real, const Quad& complex) {
  const auto merge = [](Complex a, Complex b) { return Complex{{a.re[0], b.re[1]}, {a.im[0], b.im[1]}}; };
  return {merge(real.z0, complex.z0), merge(real.z1, complex.z1), merge(real.z2, complex.z2),
          merge(real.z3, complex.z3)};
}

inline Quad load_packed(const Line& a, const Line& b) {
  const auto value = [&](int s) {
    return Complex{low_lanes(a.slot[s], b.slot[s]), high_lanes(a.slot[s], b.slot[s])};
  };
  return {value(0), value(2), value(1), value(3)};
}

inline void store_packed(Line& a, Line& b, const Quad& z) {
  const auto low = [](Complex value) { return low_lanes(value.re, value.im); };
  const auto high = [](Complex value) { return high_lanes(value.re, value.im); };
  a.set(low(z.z0), low(z.z2), low(z.z1), low(z.z3));
  b.set(high(z.z0), high(z.z2), high(z.z1), high(z.z3));
}

template <class Sums>
Quad last_real_level(const Quad& z, const twiddle_entry* w) {
  const Pair sqrt_half = xmm_constant_pairs.sqrt_half;
  const Line even = even4_forward<Sums::other>(z.z0.re, z.z1.re, z.z2.re, z.z3.re);
  const auto [im, re] = butterfly<Sums::other>(z.z1.im * sqrt_half, z.z3.im * sqrt_half);
  const Duo odd = radix2<Sums::other>({z.z0.im, z.z2.im}, {re, im});
  return merge_lanes({even.adjacent(0), odd.z0, even.adjacent(1), odd.z1},
                     twiddled_fwd<Sums::product_second>(z, w));
}

/// `real_terms` are the products of the two real terms. They alone have no conjugate, and so are halved.
template <class Sums>
Quad first_real_level(Complex real_terms, const Quad& z, const twiddle_entry* w) {
  constexpr Form form = Sums::other;
  const Pair sqrt_half = xmm_constant_pairs.sqrt_half;
  const Pair half = (real_terms.re - real_terms.im) * xmm_half;
  const auto even0 = butterfly<form>(real_terms.im + half, z.z2.re), even1 = butterfly<form>(half, z.z2.im);
  const auto [odd0, difference] = radix2<form>(z.z1, z.z3);
  const auto odd1 = butterfly<form>(difference.im, difference.re);
  return merge_lanes({{even0.sum, odd0.re},
                      {even1.sum, odd1.sum * sqrt_half},
                      {even0.difference, odd0.im},
                      {even1.difference, odd1.difference * sqrt_half}},
                     twiddled_inv<Sums::product_inverse>(z, w));
}

/// A product leaves that of the zero-frequency terms in `dc_product`.
template <class Sums, fft_operation op>
void real_pointwise(const auto& x, const auto& f, const auto& y, const twiddle_entry* w, double& dc_product) {
  const Quad a = op == FFT_OP_MULTIPLY_TRANSFORMED ? load_packed(x[0], x[1])
                                                   : last_real_level<Sums>(sequences_to_lanes(y[0], y[1]), w);
  if constexpr (op == FFT_OP_FFT_ONLY) {
    store_packed(y[0], y[1], a);
  } else {
    const Quad b = op == FFT_OP_SQUARE ? a : load_packed(f[0], f[1]);
    const Complex real_terms{a.z0.re * b.z0.re, a.z0.im * b.z0.im};
    dc_product = real_terms.re[0];
    lanes_to_sequences(y[0], y[1], first_real_level<Sums>(real_terms, product(a, b), w));
  }
}

}  // namespace vok::sse2
