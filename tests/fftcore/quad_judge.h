// True values for the tests of the constants, in the compiler's quadruple precision.
#pragma once

#include <gtest/gtest.h>
#include <quadmath.h>

#include "fftcore/twiddles.h"

namespace vok::test {

using Quad = __float128;

inline Quad radians(Quad turns) { return 8 * atanq(1) * turns; }

/// Whether a twiddle is, to the last bit, that of an angle given in turns.
inline testing::AssertionResult is_twiddle_of(fft_twiddle twiddle, Quad turns) {
  const Quad sine = sinq(radians(turns)), cosine = cosq(radians(turns));
  const double want_sine = fabsq(sine) < 1e-20 ? 1e-200 : double(sine);
  const double want_cotangent = fabsq(cosine) < 1e-20 ? 0 : double(cosine / want_sine);
  if (twiddle.sine == want_sine && twiddle.cotangent == want_cotangent) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << twiddle.sine << ", " << twiddle.cotangent << ") is not ("
                                     << want_sine << ", " << want_cotangent << ")";
}

}  // namespace vok::test
