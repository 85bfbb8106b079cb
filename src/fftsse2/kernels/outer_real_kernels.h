// The outermost level of a minus transform: real butterflies of 5, 6, 7 or 8 points on the words.
//
// A set of n lines holds 4 n words, evenly spaced in the number. The low half of them lies in slots 0 and 1,
// the high half likewise in slots 2 and 3. For 5 and 7 lines the order follows the blocks that the level
// leaves, so that every butterfly overwrites only what it and one partner have read:
//
//   3 lines   0 3     5 lines   0 1     7 lines   0  1     <- X0: the real block
//             1 4               2 6               2  4     <- 7 points: X1, a block with a single sequence
//             2 5               3 7               3  5
//                               4 8               6 10     <- the last two outputs: a complex block
//                               5 9               7 11
//                                                 8 12
//                                                 9 13
#pragma once

#include <utility>

#include "fftsse2/kernels/real_butterflies.h"
#include "fftsse2/kernels/real_kernels.h"

namespace vok::sse2 {

struct WordPlace {
  int row, slot;
};

constexpr WordPlace word_place(int rows, int word) {
  const int half = word / (2 * rows);
  word %= 2 * rows;
  int first = 0, size = rows == 3 ? 3 : 1;
  while (word >= 2 * (first + size)) {
    first += size;
    size = rows == 7 ? 2 * size : 4;
  }
  return {first + (word - 2 * first) % size, (word - 2 * first) / size + 2 * half};
}
static_assert(word_place(5, 7).row == 2 && word_place(7, 19).row == 2 && word_place(7, 19).slot == 3);

/// Moves the words of butterfly `which` of a set.
template <int rows, int points, int which>
struct WordsOf {
  template <int j>
  static constexpr WordPlace place = word_place(rows, which + j * (4 * rows / points));

  static Words<points> load(const auto& x) {
    return [&]<int... j>(std::integer_sequence<int, j...>) {
      return Words<points>{x[place<j>.row].slot[place<j>.slot]...};
    }
    (std::make_integer_sequence<int, points>{});
  }

  static void store(const auto& y, const Words<points>& words) {
    [&]<int... j>(std::integer_sequence<int, j...>) {
      ((y[place<j>.row].slot[place<j>.slot] = words.at[j]), ...);
    }
    (std::make_integer_sequence<int, points>{});
  }
};

// In the kernels of 5 and 7 points, butterflies t and t + 2 share their lines, except for line 0.

struct radix5_real_forward : KernelShape<5> {
  template <int t>
  static Complex half(const auto& x, const auto& y) {
    const Spectrum5 a = real5_forward(WordsOf<5, 5, t>::load(x));
    const Spectrum5 b = real5_forward(WordsOf<5, 5, t + 2>::load(x));
    y[1 + t].set_adjacent(a.x1, a.x2);
    y[3 + t].set_adjacent(b.x1, b.x2);
    return {a.x0, b.x0};
  }

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Complex first = half<0>(x, y);
    y[0].set_split(first, half<1>(x, y));
  }
};

struct radix5_real_inverse : KernelShape<5> {
  template <int t>
  static void half(const auto& x, const auto& y) {
    const Words<5> a = real5_inverse({x[0].slot[t], x[1 + t].split(0), x[3 + t].split(0)});
    const Spectrum5 b{x[0].slot[t + 2], x[1 + t].split(1), x[3 + t].split(1)};
    WordsOf<5, 5, t>::store(y, a);
    WordsOf<5, 5, t + 2>::store(y, real5_inverse(b));
  }

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    half<0>(x, y);
    half<1>(x, y);
  }
};

struct radix7_real_forward : KernelShape<7> {
  template <int t>
  static Complex half(const auto& x, const auto& y) {
    const Spectrum7 a = real7_forward(WordsOf<7, 7, t>::load(x));
    const Words<7> words = WordsOf<7, 7, t + 2>::load(x);
    y[3 + t].set_adjacent(a.x2, a.x3);
    const Spectrum7 b = real7_forward(words);
    y[1 + t].set_split(a.x1, b.x1);
    y[5 + t].set_adjacent(b.x2, b.x3);
    return {a.x0, b.x0};
  }

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Complex first = half<0>(x, y);
    y[0].set_split(first, half<1>(x, y));
  }
};

struct radix7_real_inverse : KernelShape<7> {
  template <Form form, int t>
  static void half(const auto& x, const auto& y) {
    const auto spectrum = [&x](int which) {
      return Spectrum7{x[0].slot[t + 2 * which], x[1 + t].split(which), x[3 + t].split(which),
                       x[5 + t].split(which)};
    };
    const Words<7> a = real7_inverse<form>(spectrum(0));
    const Spectrum7 b = spectrum(1);
    WordsOf<7, 7, t>::store(y, a);
    WordsOf<7, 7, t + 2>::store(y, real7_inverse<form>(b));
  }

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    half<Sums::other, 0>(x, y);
    half<Sums::other, 1>(x, y);
  }
};

struct radix6_real_forward : KernelShape<3> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Spectrum6 a = real6_forward<Sums::other>(WordsOf<3, 6, 0>::load(x));
    const Words<6> words = WordsOf<3, 6, 1>::load(x);
    y[1].set_adjacent(a.x1, a.x4);
    const Spectrum6 b = real6_forward<Sums::other>(words);
    y[0].set(a.x0, b.x0, a.x3, b.x3);
    y[2].set_adjacent(b.x1, b.x4);
  }
};

struct radix6_real_inverse : KernelShape<3> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Words<6> a = real6_inverse<Sums::other>({x[0].slot[0], x[0].slot[2], x[1].split(0), x[2].split(0)});
    const Spectrum6 b{x[0].slot[1], x[0].slot[3], x[1].split(1), x[2].split(1)};
    WordsOf<3, 6, 0>::store(y, a);
    WordsOf<3, 6, 1>::store(y, real6_inverse<Sums::other>(b));
  }
};

/// Line 0 holds the even words and line 1 the odd ones. Leaves X0, X4, X2 and X1, X5.
struct radix8_real_forward : KernelShape<2> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    constexpr Form form = Sums::other;
    const Pair sqrt_half = xmm_constant_pairs.sqrt_half;
    const Line a = load(x[0]), b = load(x[1]);
    const Line even = even4_forward<form>(a.slot[0], a.slot[1], a.slot[2], a.slot[3]);
    const Line odd = even4_forward<form>(b.slot[0], b.slot[1], b.slot[2], b.slot[3]);
    const auto [x0, x4] = butterfly<form>(even.slot[0], odd.slot[0]);
    const auto [im, re] = butterfly<form>(odd.slot[2] * sqrt_half, odd.slot[3] * sqrt_half);
    y[0].set(x0, x4, even.slot[1], odd.slot[1]);
    store(y[1], radix2<form>(even.adjacent(1), {re, im}));
  }
};

/// Writes two sets of the forward kernel.
struct radix8_real_inverse : KernelShape<4> {
  static constexpr bool may_request_next_lines = true;

  template <Form form>
  static void restore(Line& even, Line& odd, const Quad& z) {
    const Pair sqrt_half = xmm_constant_pairs.sqrt_half;
    const Line u = even4_inverse<form>(z.z0, z.z2);
    const auto [sum, difference] = radix2<form>(z.z1, z.z3);
    const auto turned = butterfly<form>(difference.im, difference.re);
    const auto w0 = butterfly<form>(u.slot[0], sum.re), w2 = butterfly<form>(u.slot[2], sum.im);
    even.set(w0.sum, w2.sum, w0.difference, w2.difference);
    const auto w1 = butterfly<form>(u.slot[1], turned.sum * sqrt_half);
    const auto w3 = butterfly<form>(u.slot[3], turned.difference * sqrt_half);
    odd.set(w1.sum, w3.sum, w1.difference, w3.difference);
  }

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry*) {
    const Complex b0 = x[0].split(1), b1 = x[2].split(1);
    restore<Sums::other>(y[0], y[2], {x[0].split(0), x[2].split(0), x[1].split(0), x[3].split(0)});
    restore<Sums::other>(y[1], y[3], {b0, b1, x[1].split(1), x[3].split(1)});
  }
};

}  // namespace vok::sse2
