// The butterflies on real data, which let a cyclic transform of 2P words run in P pairs.
//
// Read the words as a polynomial. The real unit is a run of S elements whose first lanes hold its remainder
// modulo t^S - 1 and whose second lanes hold its remainder modulo t^S + 1. A real kernel leaves a shorter
// real unit in its first output, and complex remainders in the others, of each conjugate two only one:
//
//   t^4S - 1  ->  (t^S - 1, t^S + 1)   t^S - i
//   t^4S + 1  ->  t^S - h              t^S + h          where h * h = i
//
// Each inverse is the transpose of its forward form. That gives the real unit twice the scale of the complex
// ones, so the point-wise step halves the last real pair, once.
#pragma once

#include "fftcore/routine_interface.h"
#include "fftx87/column.h"

namespace vok::x87 {

/// The lanes are the two remainders already.
struct Remainders {
  static Complex read(const Pair& z) { return load(z); }
  static void write(Pair& place, Real cyclic, Real negacyclic) { store(place, cyclic, negacyclic); }
};

/// The lanes are the two halves of a cyclic sequence: their sum and difference are the remainders.
struct Halves {
  static Complex read(const Pair& z) { return {Real{z.re} + z.im, Real{z.re} - z.im}; }
  static void write(Pair& place, Real cyclic, Real negacyclic) {
    store(place, cyclic + negacyclic, cyclic - negacyclic);
  }
};

/// Only turns halves into remainders.
struct LaneSplit {
  static constexpr int kRadix = 1;

  void forward(const Butterfly<1>& z) const { store(z.out(0), Halves::read(z.in(0))); }
  void inverse(const Butterfly<1>& z) const { forward(z); }
};

template <class Lanes>
struct RealRadix2 {
  static constexpr int kRadix = 2;

  void forward(const Butterfly<2>& z) const {
    const auto [u0, v0] = Lanes::read(z.in(0));
    const auto [u1, v1] = Lanes::read(z.in(1));
    store(z.out(0), u0 + u1, u0 - u1);
    store(z.out(1), v0, v1);
  }
  void inverse(const Butterfly<2>& z) const {
    const auto [u0, u1] = Halves::read(z.in(0));
    const auto [v0, v1] = load(z.in(1));
    Lanes::write(z.out(0), u0, v0);
    Lanes::write(z.out(1), u1, v1);
  }
};

/// Only ever the first step, so its lanes are halves.
struct RealRadix3 {
  using Lanes = Halves;
  static constexpr int kRadix = 3;

  void forward(const Butterfly<3>& z) const {
    const double& sine = x87_constants.radix.radix3.sin1;
    const auto [u1, v1] = Lanes::read(z.in(1));
    const auto [u2, v2] = Lanes::read(z.in(2));
    z.out(1).im = static_cast<double>((v1 + v2) * sine);
    z.out(2).im = static_cast<double>((u2 - u1) * sine);
    const Real u_sum = u1 + u2, v_difference = v1 - v2;
    const auto [u0, v0] = Lanes::read(z.in(0));
    store(z.out(0), u0 + u_sum, v0 - v_difference);
    z.out(1).re = static_cast<double>(v0 + v_difference * 0.5f);
    z.out(2).re = static_cast<double>(u0 - u_sum * 0.5f);
  }
  void inverse(const Butterfly<3>& z) const {
    const double& sine = x87_constants.radix.radix3.sin1;
    const Real u_even = z.in(0).re - Real{z.in(2).re} * 0.5f, v_even = Real{z.in(1).re} * 0.5f - z.in(0).im;
    forget_loads();
    Lanes::write(z.out(0), Real{z.in(0).re} + z.in(2).re, Real{z.in(0).im} + z.in(1).re);
    const Real u_odd = Real{z.in(2).im} * sine, v_odd = Real{z.in(1).im} * sine;
    Lanes::write(z.out(1), u_even - u_odd, v_odd + v_even);
    Lanes::write(z.out(2), u_even + u_odd, v_odd - v_even);
  }
};

template <class Lanes>
struct RealRadix4 {
  static constexpr int kRadix = 4;

  void forward(const Butterfly<4>& z) const {
    const double& sqrt_half = x87_constants.sqrt_half;
    const auto [u1, v1] = Lanes::read(z.in(1));
    const auto [u3, v3] = Lanes::read(z.in(3));
    z.out(1).im = static_cast<double>(u1 - u3);
    const Real u_odd = u1 + u3;
    const Complex turned = Complex{v1 - v3, v1 + v3} * sqrt_half;
    const auto [u2, v2] = Lanes::read(z.in(2));
    z.out(2).im = static_cast<double>(v2 + turned.im);
    z.out(3).im = static_cast<double>(v2 - turned.im);
    const auto [u0, v0] = Lanes::read(z.in(0));
    z.out(2).re = static_cast<double>(v0 + turned.re);
    z.out(3).re = static_cast<double>(v0 - turned.re);
    z.out(1).re = static_cast<double>(u0 - u2);
    const Real u_even = u0 + u2;
    store(z.out(0), u_even + u_odd, u_even - u_odd);
  }
  void inverse(const Butterfly<4>& z) const {
    const double& sqrt_half = x87_constants.sqrt_half;
    Complex v_even = load(z.in(2)), difference = load(z.in(3));
    butterfly(v_even, difference);
    const auto [u_even, u_odd] = Halves::read(z.in(0));
    Lanes::write(z.out(0), u_even + z.in(1).re, v_even.re);
    Lanes::write(z.out(2), u_even - z.in(1).re, v_even.im);
    const Real u_difference = z.in(1).im;
    Lanes::write(z.out(1), u_odd + u_difference, (difference.re + difference.im) * sqrt_half);
    Lanes::write(z.out(3), u_odd - u_difference, (difference.im - difference.re) * sqrt_half);
  }
};

}  // namespace vok::x87
