// The first step of a cyclic transform whose length has the factor R = 5 or 7.
//
// The R pairs hold 2R samples, first lanes first. The even samples (half 0) and the odd ones (half 1) each
// get a real transform of length R:
//
//   output 0        the two sums, which are the halves of a shorter cyclic sequence
//   output 2m - 1   frequency m of half 0
//   output 2m       frequency m of half 1
//
// The inverse is the transpose, as for the other real kernels. Every loop is unrolled, so that all indices
// and signs are constants.
#pragma once

#include <algorithm>
#include <array>

#include "fftcore/routine_interface.h"
#include "fftx87/column.h"

namespace vok::x87 {

template <int R>
class RealOddRadix {
 public:
  static constexpr int kRadix = R;

  RealOddRadix() {
    if constexpr (R == 5) {
      const auto& c = x87_constants.radix.radix5;
      roots_ = {{{c.cos1, c.sin1}, {c.cos2, c.sin2}}};
    } else {
      const auto& c = x87_constants.radix.radix7;
      const Real sin3 = Real{c.sin2} * c.sin3_by_sin2;
      roots_ = {{{c.cos1, static_cast<double>(sin3 * c.sin1_by_sin3)},
                 {c.cos2, c.sin2},
                 {c.cos3, static_cast<double>(sin3)}}};
    }
  }

  void forward(const Butterfly<R>& z) const {
    const Parked x(z);
    forward_half<0>(x, z);
    forward_half<1>(x, z);
  }
  void inverse(const Butterfly<R>& z) const {
    const Parked x(z);
    inverse_half<0>(x, z);
    inverse_half<1>(x, z);
  }

 private:
  static constexpr int kFrequencies = R / 2;
  using Terms = std::array<Real, kFrequencies>;

  /// A copy of the inputs, since the first half's results overwrite what the second half reads.
  struct Parked {
    explicit Parked(const Butterfly<R>& z) {
#pragma GCC unroll 7
      for (int j = 0; j < R; ++j) pairs[j] = z.in(j);
      keep_in_memory(pairs);
    }
    const double& sample(int n) const { return n < R ? pairs[n].re : pairs[n - R].im; }
    Pair pairs[R];
  };

  static double& sample(const Butterfly<R>& z, int n) { return n < R ? z.out(n).re : z.out(n - R).im; }

  /// The sums over k = 1, 2, ... of term(k) * cos(m k t) and of term(k) * sin(m k t), for t = 2 pi / R.
  Real cosine_sum(int m, const auto& term) const {
    forget_loads();
    Real sum = term(1) * roots_[m - 1].re;
#pragma GCC unroll 7
    for (int k = 2; k <= kFrequencies; ++k) sum += term(k) * roots_[folded(m * k) - 1].re;
    return sum;
  }
  Real sine_sum(int m, const auto& term) const {
    forget_loads();
    Real sum = term(1) * roots_[m - 1].im;
#pragma GCC unroll 7
    for (int k = 2; k <= kFrequencies; ++k) {
      const Real product = term(k) * roots_[folded(m * k) - 1].im;
      sum = m * k % R > kFrequencies ? sum - product : sum + product;
    }
    return sum;
  }
  static constexpr int folded(int multiple) { return std::min(multiple % R, R - multiple % R); }

  template <int Half>
  void forward_half(const Parked& x, const Butterfly<R>& z) const {
    const auto input = [&](int k) -> Real { return x.sample(2 * k + Half); };
    Terms terms;
    const auto term = [&](int k) { return terms[k - 1]; };
    Real total = input(0);
#pragma GCC unroll 7
    for (int k = 1; k <= kFrequencies; ++k) total += terms[k - 1] = input(k) + input(R - k);
    sample(z, Half * R) = static_cast<double>(total);
#pragma GCC unroll 7
    for (int m = 1; m <= kFrequencies; ++m) {
      const Real cosines = cosine_sum(m, term);
      z.out(2 * m - 1 + Half).re = static_cast<double>(cosines + input(0));
    }
#pragma GCC unroll 7
    for (int k = 1; k <= kFrequencies; ++k) terms[k - 1] = input(k) - input(R - k);
#pragma GCC unroll 7
    for (int m = 1; m <= kFrequencies; ++m)
      z.out(2 * m - 1 + Half).im = static_cast<double>(sine_sum(m, term));
  }

  template <int Half>
  void inverse_half(const Parked& x, const Butterfly<R>& z) const {
    const auto real = [&](int m) -> Real { return x.pairs[2 * m - 1 + Half].re; };
    const auto imaginary = [&](int m) -> Real { return x.pairs[2 * m - 1 + Half].im; };
    const Real mean = x.sample(Half * R);
    Real total = mean;
#pragma GCC unroll 7
    for (int m = 1; m <= kFrequencies; ++m) total += real(m);
    sample(z, Half) = static_cast<double>(total);
#pragma GCC unroll 7
    for (int k = 1; k <= kFrequencies; ++k) {
      const Real even = cosine_sum(k, real) + mean, odd = sine_sum(k, imaginary);
      sample(z, 2 * k + Half) = static_cast<double>(even + odd);
      sample(z, 2 * (R - k) + Half) = static_cast<double>(even - odd);
    }
  }

  std::array<Pair, kFrequencies> roots_;  ///< the cosine and the sine of t, 2t, ...
};

}  // namespace vok::x87
