// The outermost level of a plus transform.
//
// Word j and word j + len/2 form one complex value, in split pairing. Turning value j by a root of -1 makes
// the negacyclic product a cyclic one; that rotation is folded into the first and the last butterfly.
#pragma once

#include "fftsse2/kernels/complex_kernels.h"

namespace vok::sse2 {

/// Leaves a block with the single sequence of the outputs 0, then a complex block of twice its size.
struct radix3_premultiplied_forward : KernelShape<3> {
  static constexpr int twiddles_per_set = 6;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const auto forward = [](const Trio& z, const twiddle_entry* m) {
      return radix3<Sums::other>({twiddle_mul(z.z0, m[0]), twiddle_mul(z.z1, m[1]), twiddle_mul(z.z2, m[2])});
    };
    const Trio a = forward({x[0].split(0), x[2].split(0), x[1].split(1)}, w);
    const Complex b0 = x[1].split(0);
    y[1].set_adjacent(a.z1, a.z2);
    const Trio b = forward({b0, x[0].split(1), x[2].split(1)}, w + 3);
    y[0].set_split(a.z0, b.z0);
    y[2].set_adjacent(b.z1, b.z2);
  }
};

struct radix3_premultiplied_inverse : KernelShape<3> {
  static constexpr int twiddles_per_set = 6;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const auto inverse = [&x](int which, const twiddle_entry* m) {
      const Trio z = radix3<Sums::other>({x[0].split(which), x[1].split(which), x[2].split(which)});
      return Trio{twiddle_mul_conj(z.z0, m[0]), twiddle_mul_conj(z.z2, m[1]), twiddle_mul_conj(z.z1, m[2])};
    };
    const Trio a = inverse(0, w), b = inverse(1, w + 3);
    y[0].set_split(a.z0, b.z1);
    y[1].set_split(b.z0, a.z2);
    y[2].set_split(a.z1, b.z2);
  }
};

struct radix4_premultiplied_forward : KernelShape<2> {
  static constexpr int twiddles_per_set = 4;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    store_adjacent(y[0], y[1], rotated_fwd<Sums::premultiplied>(load_split(x[0], x[1]), w));
  }
};

/// Writes two sets of the forward kernel, which lie `distance` sets apart.
struct radix4_premultiplied_inverse : KernelShape<4> {
  static constexpr int twiddles_per_set = 4;
  static constexpr unsigned next_line_rows = 0b1111;

  template <class Sums>
  static void run(const auto& x, const auto& y, const twiddle_entry* w) {
    const twiddle_entry* further = w + twiddles_per_set * x.distance;
    inverse_pair(
        x, y, [w](const Quad& z) { return rotated_inv<Sums::rotated_inverse>(z, w); },
        [further](const Quad& z) { return rotated_inv<Sums::rotated_inverse>(z, further); });
  }
};

}  // namespace vok::sse2
