// A root of unity, kept as sine and cotangent so that the sine can be factored out of a rotation:
//
//   (x + iy) (cos + i sin)  =  ((x cot - y) + i (y cot + x)) sin
//
// The tables have 1e-200 where a sine would be zero.
#pragma once

#include "fftsse2/kernels/line.h"

namespace vok::sse2 {

struct twiddle_entry {
  Pair sine, cotangent;
};

/// A level table is made of triples: the twiddles of an angle, of twice it and of three times it.
inline constexpr int kTriple = 3;

inline const twiddle_entry* twiddles_of(const double* table) {
  return reinterpret_cast<const twiddle_entry*>(table);
}

inline Complex twiddle_mul(Complex z, const twiddle_entry& w) {
  return {(z.re * w.cotangent - z.im) * w.sine, (z.im * w.cotangent + z.re) * w.sine};
}

inline Complex twiddle_mul_conj(Complex z, const twiddle_entry& w) {
  return {(z.re * w.cotangent + z.im) * w.sine, (z.im * w.cotangent - z.re) * w.sine};
}

}  // namespace vok::sse2
