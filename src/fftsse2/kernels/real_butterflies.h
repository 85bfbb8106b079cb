// The butterflies of 5, 6 and 7 real points, as arithmetic on values in natural order.
//
// Of each conjugate pair of outputs only one is formed. The inverse counts that one once, so it returns the
// words times half the points if the real outputs have been halved.
#pragma once

#include "fftsse2/kernels/butterflies.h"

namespace vok::sse2 {

/// The words of one butterfly, in ascending order.
template <int points>
struct Words {
  Pair at[points];
};

/// What is independent in the spectrum of 5 or 7 real values.
struct Spectrum5 {
  Pair x0;
  Complex x1, x2;
};
struct Spectrum7 {
  Pair x0;
  Complex x1, x2, x3;
};

inline Spectrum5 real5_forward(const Words<5>& words) {
  const auto& k = xmm_constant_pairs.radix.radix5;
  const Pair* x = words.at;
  const Pair sum1 = x[4] + x[1], sum2 = x[3] + x[2];
  const Pair a = sum1 * k.cos1, b = sum2 * k.cos2;
  const Pair m = (x[1] - x[4]) * k.sin1, n = (x[2] - x[3]) * k.sin2;
  return {(x[0] + sum1) + sum2,
          {(x[0] + a) + b, m + n},
          {(x[0] + a * k.cos2_by_cos1) + b * k.cos1_by_cos2, m * k.sin2_by_sin1 + n * k.minus_sin1_by_sin2}};
}

inline Words<5> real5_inverse(const Spectrum5& s) {
  const auto& k = xmm_constant_pairs.radix.radix5;
  const Pair u1 = (s.x0 + k.cos1 * s.x1.re) + k.cos2 * s.x2.re, v1 = k.sin1 * s.x1.im + k.sin2 * s.x2.im;
  const Pair u2 = (s.x0 + k.cos2 * s.x1.re) + k.cos1 * s.x2.re, v2 = k.sin2 * s.x1.im - k.sin1 * s.x2.im;
  return {(s.x1.re + s.x2.re) + s.x0, u1 + v1, u2 + v2, u2 - v2, u1 - v1};
}

/// The sums x0 + sum of z[j].re cos(2 pi jk / 7) and sum of z[j].im sin(2 pi jk / 7), for k = 1, 2, 3. They
/// serve both directions. Each multiple of a value is the one before times a ratio, which saves its copies.
inline Trio radix7_core(Pair x0, const Trio& z) {
  const auto multiples = [](Complex value) {
    const auto& k = xmm_constant_pairs.radix.radix7;
    const Complex first{value.re * k.cos1, value.im * k.sin2};
    const Complex second{first.re * k.cos2_by_cos1, first.im * k.sin3_by_sin2};
    return Trio{first, second, {second.re * k.cos3_by_cos2, second.im * k.sin1_by_sin3}};
  };
  const Trio a = multiples(z.z0), b = multiples(z.z1), c = multiples(z.z2);
  return {{((x0 + a.z0.re) + b.z1.re) + c.z2.re, (b.z0.im + c.z1.im) + a.z2.im},
          {((x0 + c.z0.re) + a.z1.re) + b.z2.re, (a.z0.im - b.z1.im) - c.z2.im},
          {((x0 + b.z0.re) + c.z1.re) + a.z2.re, (c.z0.im + a.z1.im) - b.z2.im}};
}

inline Spectrum7 real7_forward(const Words<7>& words) {
  const Pair* x = words.at;
  const Trio z{{x[6] + x[1], x[1] - x[6]}, {x[5] + x[2], x[2] - x[5]}, {x[4] + x[3], x[3] - x[4]}};
  const auto [x1, x2, x3] = radix7_core(x[0], z);
  return {(z.z0.re + x[0]) + (z.z1.re + z.z2.re), x1, x2, x3};
}

template <Form form>
Words<7> real7_inverse(const Spectrum7& s) {
  const auto [z1, z2, z3] = radix7_core(s.x0, {s.x1, s.x2, s.x3});
  const auto a = butterfly<form>(z1.re, z1.im), b = butterfly<form>(z2.re, z2.im);
  const auto c = butterfly<form>(z3.re, z3.im);
  return {
      ((s.x0 + s.x1.re) + s.x2.re) + s.x3.re, a.sum, b.sum, c.sum, c.difference, b.difference, a.difference};
}

/// X0, X3, X1 and X4 of six real values: two butterflies of radix 3, joined by one of radix 2.
struct Spectrum6 {
  Pair x0, x3;
  Complex x1, x4;
};

template <Form form>
Spectrum6 real6_forward(const Words<6>& words) {
  const auto& k = xmm_constant_pairs.radix.radix3;
  const Pair* x = words.at;
  const auto even = butterfly<form>(x[2], x[4]), odd = butterfly<form>(x[3], x[5]);
  const auto [x0, x3] = butterfly<form>(x[0] + even.sum, x[1] + odd.sum);
  const Pair g = (x[1] - odd.sum * xmm_half) * k.sin1, f = odd.difference * 0.75;
  const auto [x1, x4] = radix2<form>({x[0] - even.sum * xmm_half, even.difference * k.sin1},
                                     {g * k.half_by_sin1 - f, f * k.half_by_sin1 + g});
  return {x0, x3, x1, x4};
}

template <Form form>
Words<6> real6_inverse(const Spectrum6& s) {
  const auto& k = xmm_constant_pairs.radix.radix3;
  const auto real = butterfly<form>(s.x0, s.x3);
  const auto [sum, difference] = radix2<form>(s.x1, s.x4);
  const Pair h = sum.re * xmm_half, v = difference.re * 0.25, w = difference.im * k.half_sin1;
  const Pair even_base = real.sum - h, odd_base = real.difference - (v + w);
  const auto even = butterfly<form>(even_base, sum.im * k.sin1), odd = butterfly<form>(odd_base, w - v * 3.0);
  return {h * 3.0 + even_base, (v + w) * 3.0 + odd_base, even.sum, odd.sum, even.difference, odd.difference};
}

}  // namespace vok::sse2
