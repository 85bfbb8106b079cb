// The levels of radix 2 and 4 on the first block of a minus transform, whose data are still partly real.
//
// A line of that block holds three sequences:
//
//   slot 0   even      real and cyclic:      splits into even, odd and (radix 4) a complex sequence
//   slot 1   odd       real and negacyclic:  pairs up to complex values; the conjugate half is never formed
//   2 and 3  complex
//
// A forward level leaves a shorter block of the same kind in front, and complex blocks behind it. The inverse
// levels are the transposes, so the real sequences come back with half the gain of the complex ones.
#pragma once

#include "fftsse2/kernels/butterflies.h"
#include "fftsse2/kernels/kernel.h"

namespace vok::sse2 {

/// Four real values to X0, X2 and the complex X1.
template <Form form>
Line even4_forward(Pair u0, Pair u1, Pair u2, Pair u3) {
  const auto even = butterfly<form>(u0, u2), odd = butterfly<form>(u1, u3);
  const auto [x0, x2] = butterfly<form>(even.sum, odd.sum);
  return {x0, x2, even.difference, odd.difference};
}

template <Form form>
Line even4_inverse(Pair x0, Pair x2, Pair x1_re, Pair x1_im) {
  const auto [sum, difference] = butterfly<form>(x0, x2);
  const auto even = butterfly<form>(sum, x1_re), odd = butterfly<form>(difference, x1_im);
  return {even.sum, odd.sum, even.difference, odd.difference};
}

/// Radix 2 with the eighth root of unity as its twiddle.
template <Form form>
Duo odd4_forward(Complex a, Complex b) {
  const Pair sqrt_half = xmm_constant_pairs.sqrt_half;
  const auto [sum, difference] = butterfly<form>(b.re, b.im);
  return radix2<form>(a, {difference * sqrt_half, sum * sqrt_half});
}

template <Form form, Form turn>
Duo odd4_inverse(Complex a, Complex b) {
  const Pair sqrt_half = xmm_constant_pairs.sqrt_half;
  const auto [sum, difference] = radix2<form>(a, b);
  const auto turned = butterfly<turn>(difference.im * sqrt_half, difference.re * sqrt_half);
  return {sum, {turned.sum, turned.difference}};
}

inline void store(Line& to, const Duo& from) { to.set_adjacent(from.z0, from.z1); }

/// After a first level of radix 5 or 7, whose block holds the even sequence alone.
struct real4_forward : KernelShape<1> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Pair* u = x[0].slot;
    store(y[0], even4_forward<Sums::other>(u[0], u[1], u[2], u[3]));
  }
};

/// After a first level of radix 6, whose lines hold two values of the even and two of the odd sequence.
struct real4_even_odd_forward : KernelShape<2> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Line a = load(x[0]), b = load(x[1]);
    store(y[0], even4_forward<Sums::other>(a.slot[0], b.slot[0], a.slot[1], b.slot[1]));
    store(y[1], odd4_forward<Sums::other>(a.adjacent(1), b.adjacent(1)));
  }
};

struct real2_even_odd_forward : KernelShape<2> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Line a = load(x[0]), b = load(x[1]);
    const auto [even, odd] = butterfly<Sums::other>(a.slot[0], b.slot[0]);
    y[0].set(even, odd, a.slot[1], b.slot[1]);
    store(y[1], odd4_forward<Sums::other>(a.adjacent(1), b.adjacent(1)));
  }
};

struct real4_even_odd_radix4_forward : KernelShape<4, kTriple> {
  static constexpr unsigned next_line_rows = 0b1100;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const Line even = even4_forward<Sums::other>(x[0].slot[0], x[1].slot[0], x[2].slot[0], x[3].slot[0]);
    const Duo odd = odd4_forward<Sums::other>({x[0].slot[1], x[2].slot[1]}, {x[1].slot[1], x[3].slot[1]});
    const Complex z0 = x[0].adjacent(1), z1 = x[1].adjacent(1);
    store(y[0], even);
    store(y[1], odd);
    store_adjacent(y[2], y[3], twiddled_fwd<Sums::second>({z0, z1, x[2].adjacent(1), x[3].adjacent(1)}, w));
  }
};

/// Always in place. It is its own inverse.
struct real2_inverse : KernelShape<1> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const auto [sum, difference] = butterfly<Sums::other>(x[0].slot[0], x[0].slot[1]);
    y[0].slot[0] = sum;
    y[0].slot[1] = difference;
  }
};

struct real2_inverse_transposing : KernelShape<2> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Line a = load(x[0]), b = load(x[1]);
    const auto first = butterfly<Sums::other>(a.slot[0], a.slot[2]);
    const auto second = butterfly<Sums::other>(a.slot[1], a.slot[3]);
    y[0].set(first.sum, first.difference, b.slot[0], b.slot[2]);
    y[1].set(second.sum, second.difference, b.slot[1], b.slot[3]);
  }
};

struct real4_inverse : KernelShape<1> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Pair* u = x[0].slot;
    store(y[0], even4_inverse<Sums::other>(u[0], u[1], u[2], u[3]));
  }
};

template <Form form>
Line even4_inverse(Complex real_terms, Complex x1) {
  return even4_inverse<form>(real_terms.re, real_terms.im, x1.re, x1.im);
}

struct real4_inverse_tworow : KernelShape<2> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Line a = load(x[0]), b = load(x[1]);
    store(y[0], even4_inverse<Sums::other>(a.split(0), b.split(0)));
    store(y[1], even4_inverse<Sums::other>(a.split(1), b.split(1)));
  }
};

/// Restores four values of the even and four of the odd sequence, two of each to a line.
template <class Sums>
void even_odd_inverse(Line& first, Line& second, const Quad& z) {
  constexpr Form form = Sums::other;
  const Line even = even4_inverse<form>(z.z0, z.z2);
  const auto [odd0, odd1] = odd4_inverse<form, Sums::eighth_root_inverse>(z.z1, z.z3);
  first.set(even.slot[0], even.slot[2], odd0.re, odd0.im);
  second.set(even.slot[1], even.slot[3], odd1.re, odd1.im);
}

struct real4_even_odd_inverse : KernelShape<2> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    even_odd_inverse<Sums>(y[0], y[1], load_adjacent(x[0], x[1]));
  }
};

struct real4_even_odd_inverse_fourrow : KernelShape<4> {
  static constexpr unsigned next_line_rows = 0b1111;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Complex b0 = x[0].split(1), b1 = x[2].split(1);
    even_odd_inverse<Sums>(y[0], y[2], {x[0].split(0), x[2].split(0), x[1].split(0), x[3].split(0)});
    even_odd_inverse<Sums>(y[1], y[3], {b0, b1, x[1].split(1), x[3].split(1)});
  }
};

}  // namespace vok::sse2
