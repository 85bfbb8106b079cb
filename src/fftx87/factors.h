// Roots of unity as the tables hold them, and rotations by them.
//
// Every kind of multiplier w offers the same three things: the real and the imaginary part of w * z, one at a
// time because registers are scarce, and a store of conj(w) * z.
#pragma once

#include "fftx87/extended.h"

namespace vok::x87 {

/// sine * (cotangent + i). The sine of angle 0 is stored as 1e-200, so that no angle is a special case.
struct Factor {
  double sine, cotangent;

  Real real_of(const Pair& z) const {
    forget_loads();
    return (Real{z.re} * cotangent - z.im) * sine;
  }
  Real imaginary_of(const Pair& z) const {
    forget_loads();
    return (Real{z.im} * cotangent + z.re) * sine;
  }
  void store_unrotated(Pair& place, Complex z) const {
    place.re = static_cast<double>((z.re * cotangent + z.im) * sine);
    forget_loads();
    place.im = static_cast<double>((z.im * cotangent - z.re) * sine);
  }
};

/// An entry of a level table: the factors of an angle, of twice and of three times that angle.
struct Twiddles {
  Factor w1, w2, w3;
};

template <class Entry>
const Entry* entries_of(const double* table) {
  return reinterpret_cast<const Entry*>(table);
}

struct One {
  Real real_of(const Pair& z) const { return z.re; }
  Real imaginary_of(const Pair& z) const { return z.im; }
  void store_unrotated(Pair& place, Complex z) const { store(place, z); }
};

/// i times a multiplier. It costs nothing: the signs end up in the butterfly.
template <class Multiplier>
struct QuarterTurned {
  const Multiplier& w;

  Real real_of(const Pair& z) const { return -w.imaginary_of(z); }
  Real imaginary_of(const Pair& z) const { return w.real_of(z); }
  void store_unrotated(Pair& place, Complex z) const { w.store_unrotated(place, {z.im, -z.re}); }
};

template <class Multiplier>
QuarterTurned<Multiplier> times_i(const Multiplier& w) {
  return {w};
}

template <class Multiplier>
Complex rotate(const Pair& z, const Multiplier& w) {
  return {w.real_of(z), w.imaginary_of(z)};
}

}  // namespace vok::x87
