// The levels of radix 2 and 4 on complex values.
//
// A block of lines holds two sequences, a and b of each line. A forward level cuts each into two or four, and
// leaves those of a in the first half of the block and those of b in the second, again two to a line:
//
//   a0 b0        A0 A2
//   a1 b1   ->   A1 A3
//   a2 b2        B0 B2
//   a3 b3        B1 B3
//
// On the way back a line holds two values of one sequence, half its length apart. So an inverse level works
// at half the distance, on blocks of half the size with one triple each, and does not undo the
// forward kernel line for line.
#pragma once

#include "fftsse2/kernels/butterflies.h"
#include "fftsse2/kernels/kernel.h"

namespace vok::sse2 {

/// Runs two forward butterflies, each a function from a Quad to a Quad, over four lines.
void forward_pair(const auto& x, const auto& y, auto first, auto second) {
  const Quad a = first(Quad{x[0].adjacent(0), x[1].adjacent(0), x[2].adjacent(0), x[3].adjacent(0)});
  const Complex b0 = x[0].adjacent(1), b1 = x[1].adjacent(1);
  store_adjacent(y[0], y[1], a);
  store_adjacent(y[2], y[3], second(Quad{b0, b1, x[2].adjacent(1), x[3].adjacent(1)}));
}

/// The same for two inverse butterflies; `store` takes two lines and a Quad.
void inverse_pair(const auto& x, const auto& y, auto first, auto second, auto store) {
  const Quad a = first(Quad{x[0].split(0), x[2].split(0), x[1].split(0), x[3].split(0)});
  const Complex b0 = x[0].split(1), b1 = x[2].split(1);
  store(y[0], y[2], a);
  store(y[1], y[3], second(Quad{b0, b1, x[1].split(1), x[3].split(1)}));
}

void inverse_pair(const auto& x, const auto& y, auto first, auto second) {
  inverse_pair(x, y, first, second, [](Line& even, Line& odd, const Quad& z) { store_split(even, odd, z); });
}

struct radix4_twiddle_forward : KernelShape<4, 2 * kTriple> {
  static constexpr unsigned next_line_rows = 0b1111;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    forward_pair(
        x, y, [w](const Quad& z) { return twiddled_fwd<Sums::first>(z, w); },
        [w](const Quad& z) { return twiddled_fwd<Sums::second>(z, w + kTriple); });
  }
};

/// As the level that moves a column group from the scratch buffer to its rows.
struct radix4_twiddle_forward_scatter : radix4_twiddle_forward {
  static constexpr bool scatters = true;

  template <class Sums>
  struct BothLone {
    static constexpr Form first = Sums::lone, second = Sums::lone;
  };

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    radix4_twiddle_forward::run<BothLone<Sums>>(x, y, w);
  }
};

/// For the block with a single sequence that a first level of radix 3 or 7 leaves.
struct radix4_twiddle_forward_tworow : KernelShape<2, kTriple> {
  static constexpr unsigned next_line_rows = 0b11;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    store_adjacent(y[0], y[1], twiddled_fwd<Sums::lone>(load_split(x[0], x[1]), w));
  }
};

/// Radix 2 takes the twiddle of twice the triple's angle.
template <class Sums>
void radix2_forward(Line& to, Complex z0, Complex z1, const twiddle_entry* w) {
  const auto [sum, difference] = radix2<Sums::radix2_forward>(z0, twiddle_mul(z1, w[1]));
  to.set_adjacent(sum, difference);
}

template <class Sums>
void radix2_inverse(Line& to, Complex z0, Complex z1, const twiddle_entry* w) {
  const auto [sum, difference] = radix2<Sums::other>(z0, z1);
  to.set_split(sum, twiddle_mul_conj(difference, w[1]));
}

struct radix2_twiddle_forward : KernelShape<2, 2 * kTriple> {
  static constexpr unsigned next_line_rows = 0b11;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const Complex b0 = x[0].adjacent(1);
    radix2_forward<Sums>(y[0], x[0].adjacent(0), x[1].adjacent(0), w);
    radix2_forward<Sums>(y[1], b0, x[1].adjacent(1), w + kTriple);
  }
};

/// For a block with a single sequence: each line by itself.
struct radix2_twiddle_forward_inline : KernelShape<2, kTriple> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    radix2_forward<Sums>(y[0], x[0].split(0), x[0].split(1), w);
    radix2_forward<Sums>(y[1], x[1].split(0), x[1].split(1), w);
  }
};

/// The first inverse level of a column, which still finds adjacent values.
struct radix4_twiddle_inverse : KernelShape<2, kTriple> {
  static constexpr unsigned next_line_rows = 0b11;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    store_split(y[0], y[1], twiddled_inv<Sums::inverse>(load_adjacent(x[0], x[1]), w));
  }
};

/// The same for radix 2.
struct radix2_twiddle_inverse_inline : KernelShape<1, kTriple> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    radix2_inverse<Sums>(y[0], x[0].adjacent(0), x[0].adjacent(1), w);
  }
};

struct radix4_twiddle_inverse_fourrow : KernelShape<4, kTriple> {
  static constexpr unsigned next_line_rows = 0b1111;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const auto inverse = [w](const Quad& z) { return twiddled_inv<Sums::inverse>(z, w); };
    inverse_pair(x, y, inverse, inverse);
  }
};

struct radix2_twiddle_inverse : KernelShape<2, kTriple> {
  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const Complex b0 = x[0].split(1);
    radix2_inverse<Sums>(y[0], x[0].split(0), x[1].split(0), w);
    radix2_inverse<Sums>(y[1], b0, x[1].split(1), w);
  }
};

}  // namespace vok::sse2
