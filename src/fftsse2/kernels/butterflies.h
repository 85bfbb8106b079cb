// The butterflies of radix 2, 3 and 4, as arithmetic on values in natural order.
//
// Forward is X[k] = sum of z[j] e^(+2 pi i jk / radix), with the twiddles on the inputs; inverse is the
// conjugate, with the twiddles on the outputs. Nothing is scaled.
#pragma once

#include "fftcore/routine_interface.h"
#include "fftsse2/kernels/sums.h"
#include "fftsse2/kernels/twiddle.h"

namespace vok::sse2 {

struct Duo {
  Complex z0, z1;
};
struct Trio {
  Complex z0, z1, z2;
};
struct Quad {
  Complex z0, z1, z2, z3;
};

template <Form form>
Duo radix2(Complex a, Complex b) {
  const auto re = butterfly<form>(a.re, b.re);
  const auto im = butterfly<form>(a.im, b.im);
  return {{re.sum, im.sum}, {re.difference, im.difference}};
}

/// The inverse is the same with outputs 1 and 2 exchanged.
template <Form form>
Trio radix3(const Trio& z) {
  const Pair sine = xmm_constant_pairs.radix.radix3.sin1;
  const auto [sum, difference] = radix2<form>(z.z1, z.z2);
  const auto re = butterfly<form>(z.z0.re - sum.re * xmm_half, difference.im * sine);
  const auto im = butterfly<form>(z.z0.im - sum.im * xmm_half, difference.re * sine);
  return {{sum.re + z.z0.re, sum.im + z.z0.im}, {re.difference, im.sum}, {re.sum, im.difference}};
}

template <Form form>
Quad radix4_fwd(const Quad& z) {
  const auto even_re = butterfly<form & kEvenRe>(z.z0.re, z.z2.re);
  const auto even_im = butterfly<form & kEvenIm>(z.z0.im, z.z2.im);
  const auto odd_re = butterfly<form & kOdd>(z.z1.re, z.z3.re);
  const auto odd_im = butterfly<form & kOdd>(z.z1.im, z.z3.im);
  const auto re = butterfly<form & kOut0Re>(even_re.sum, odd_re.sum);
  const auto im = butterfly<form & kOut0Im>(even_im.sum, odd_im.sum);
  const auto cross_re = butterfly<form & kCrossRe>(even_re.difference, odd_im.difference);
  const auto cross_im = butterfly<form & kCrossIm>(even_im.difference, odd_re.difference);
  return {{re.sum, im.sum},
          {cross_re.difference, cross_im.sum},
          {re.difference, im.difference},
          {cross_re.sum, cross_im.difference}};
}

/// Exchanging the real parts of values 1 and 3, before and after, turns the sign of i.
template <Form form>
Quad radix4_inv(const Quad& z) {
  const auto exchanged = [](const Quad& q) {
    return Quad{q.z0, {q.z3.re, q.z1.im}, q.z2, {q.z1.re, q.z3.im}};
  };
  return exchanged(radix4_fwd<form>(exchanged(z)));
}

/// Radix 4 with a level table's triple.
template <Form form>
Quad twiddled_fwd(const Quad& z, const twiddle_entry* w) {
  return radix4_fwd<form>({z.z0, twiddle_mul(z.z1, w[0]), twiddle_mul(z.z2, w[1]), twiddle_mul(z.z3, w[2])});
}

template <Form form>
Quad twiddled_inv(const Quad& spectrum, const twiddle_entry* w) {
  const auto [z0, z1, z2, z3] = radix4_inv<form>(spectrum);
  if constexpr ((form & kSineFirst) != 0) {
    const Pair re = z3.re * w[2].sine, im = z3.im * w[2].sine;
    const Complex last{re * w[2].cotangent + im, im * w[2].cotangent - re};
    return {z0, twiddle_mul_conj(z1, w[0]), twiddle_mul_conj(z2, w[1]), last};
  } else {
    return {z0, twiddle_mul_conj(z1, w[0]), twiddle_mul_conj(z2, w[1]), twiddle_mul_conj(z3, w[2])};
  }
}

/// Radix 4 with a twiddle for each of the four values.
template <Form form>
Quad rotated_fwd(const Quad& z, const twiddle_entry* w) {
  return radix4_fwd<form>(
      {twiddle_mul(z.z0, w[0]), twiddle_mul(z.z1, w[1]), twiddle_mul(z.z2, w[2]), twiddle_mul(z.z3, w[3])});
}

template <Form form>
Quad rotated_inv(const Quad& spectrum, const twiddle_entry* w) {
  const auto [z0, z1, z2, z3] = radix4_inv<form>(spectrum);
  return {twiddle_mul_conj(z0, w[0]), twiddle_mul_conj(z1, w[1]), twiddle_mul_conj(z2, w[2]),
          twiddle_mul_conj(z3, w[3])};
}

// Four values fill two lines in the order 0, 2, 1, 3.

inline Quad load_adjacent(const Line& even, const Line& odd) {
  return {even.adjacent(0), odd.adjacent(0), even.adjacent(1), odd.adjacent(1)};
}

inline Quad load_split(const Line& even, const Line& odd) {
  return {even.split(0), odd.split(0), even.split(1), odd.split(1)};
}

inline void store_adjacent(Line& even, Line& odd, const Quad& z) {
  even.set_adjacent(z.z0, z.z2);
  odd.set_adjacent(z.z1, z.z3);
}

inline void store_split(Line& even, Line& odd, const Quad& z) {
  even.set_split(z.z0, z.z2);
  odd.set_split(z.z1, z.z3);
}

}  // namespace vok::sse2
