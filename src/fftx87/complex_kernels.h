// The butterflies on complex values.
//
// Forward, a kernel rotates its inputs and then combines them; the inverse combines and rotates back, which
// gives the inputs times the radix. Nothing divides: the weights of the normalisers remove the scale.
#pragma once

#include "fftcore/routine_interface.h"
#include "fftx87/column.h"
#include "fftx87/factors.h"

namespace vok::x87 {

/// With y[j] = w[j] * in[j], the outputs are the sums of y[j] * r^j for r = 1, -1, i and -i.
[[gnu::always_inline]] inline void radix4_forward(const Butterfly<4>& z, const auto& w0, const auto& w1,
                                                  const auto& w2, const auto& w3) {
  Complex odd_sum = rotate(z.in(1), w1);
  Complex odd_difference = rotate(z.in(3), w3);
  butterfly(odd_sum, odd_difference);
  Complex even_difference = rotate(z.in(2), w2);

  Complex even_sum{w0.real_of(z.in(0)), 0};
  butterfly(even_sum.re, even_difference.re);
  z.out(2).re = static_cast<double>(even_difference.re - odd_difference.im);
  z.out(3).re = static_cast<double>(even_difference.re + odd_difference.im);

  even_sum.im = w0.imaginary_of(z.in(0));
  butterfly(even_sum.im, even_difference.im);
  z.out(2).im = static_cast<double>(even_difference.im + odd_difference.re);
  z.out(3).im = static_cast<double>(even_difference.im - odd_difference.re);

  store(z.out(0), even_sum + odd_sum);
  store(z.out(1), even_sum - odd_sum);
}

[[gnu::always_inline]] inline void radix4_inverse(const Butterfly<4>& z, const auto& w0, const auto& w1,
                                                  const auto& w2, const auto& w3) {
  // The differences go first: while they are finished, the sums wait in the places of the results.
  Complex low = load(z.in(0)), low_difference = load(z.in(1));
  butterfly(low, low_difference);
  store(z.out(0), low);
  Complex high = load(z.in(2)), high_difference = load(z.in(3));
  butterfly(high, high_difference);
  turned_butterfly(low_difference, high_difference);
  w3.store_unrotated(z.out(3), low_difference);
  w1.store_unrotated(z.out(1), high_difference);

  low = load(z.out(0));
  butterfly(low, high);
  w0.store_unrotated(z.out(0), low);
  w2.store_unrotated(z.out(2), high);
}

/// All butterflies of a block of 4 * stride elements share one entry of the level's table.
struct TwiddledRadix4 {
  static constexpr int kRadix = 4;
  const Twiddles& w;

  void forward(const Butterfly<4>& z) const { radix4_forward(z, One{}, w.w1, w.w2, w.w3); }
  void inverse(const Butterfly<4>& z) const { radix4_inverse(z, One{}, w.w1, w.w2, w.w3); }
};

/// Reads the same entries as radix 4, but only their middle factor.
struct TwiddledRadix2 {
  static constexpr int kRadix = 2;
  const Twiddles& w;

  void forward(const Butterfly<2>& z) const {
    Complex y1 = rotate(z.in(1), w.w2), y0 = load(z.in(0));
    butterfly(y0, y1);
    store(z.out(0), y0);
    store(z.out(1), y1);
  }
  void inverse(const Butterfly<2>& z) const {
    const Complex y0 = load(z.in(0)), y1 = load(z.in(1));
    store(z.out(0), y0 + y1);
    w.w2.store_unrotated(z.out(1), y0 - y1);
  }
};

/// Every element has a factor of its own, which turns a product modulo t^S - w into a cyclic one.
struct PremultipliedRadix4 {
  static constexpr int kRadix = 4;
  const Factor* w;

  void forward(const Butterfly<4>& z) const { radix4_forward(z, w[0], w[1], w[2], w[3]); }
  void inverse(const Butterfly<4>& z) const { radix4_inverse(z, w[0], w[1], w[2], w[3]); }
};

struct PremultipliedRadix3 {
  static constexpr int kRadix = 3;
  const Factor* w;

  void forward(const Butterfly<3>& z) const {
    Complex y1 = rotate(z.in(1), w[1]), y2 = rotate(z.in(2), w[2]);
    Complex y0 = rotate(z.in(0), w[0]);
    combine(y0, y1, y2);
    store(z.out(0), y0);
    turned_butterfly(y1, y2);
    store(z.out(1), y1);
    store(z.out(2), y2);
  }
  void inverse(const Butterfly<3>& z) const {
    Complex y0 = load(z.in(0)), y1 = load(z.in(1)), y2 = load(z.in(2));
    combine(y0, y1, y2);
    w[0].store_unrotated(z.out(0), y0);
    turned_butterfly(y1, y2);
    w[2].store_unrotated(z.out(2), y1);
    w[1].store_unrotated(z.out(1), y2);
  }

 private:
  /// Leaves the sum in y0, and the cosine and the sine terms of the other two outputs in y1 and y2.
  static void combine(Complex& y0, Complex& y1, Complex& y2) {
    butterfly(y1, y2);
    y2 = y2 * x87_constants.radix.radix3.sin1;
    combine(y0.re, y1.re);
    combine(y0.im, y1.im);
  }
  static void combine(Real& first, Real& others) {
    const Real cosine_term = first - others * 0.5f;
    first += others;
    others = cosine_term;
  }
};

}  // namespace vok::x87
