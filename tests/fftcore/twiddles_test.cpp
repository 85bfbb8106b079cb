/*
 * Holds three ways of computing sines and cotangents against quad-precision angles, given as
 * fractions of a turn.
 */
#include "fftcore/twiddles.h"

#include <gtest/gtest.h>

#include "fftcore/quad_judge.h"

namespace vok::test {
namespace {

TEST(Twiddles, AreTheNearestDoublesByEveryRoute) {
  for (const std::uint32_t order : {20u, 48u, 1792u, 7u << 22, 1u << 26}) {
    const fft_twiddle_circle circle(order);
    std::vector<std::uint32_t> angles;
    // Relative accuracy is hardest next to the axes.
    for (std::uint32_t quarter = 0; quarter < 4; ++quarter)
      for (const std::uint32_t step : {0u, 1u, order / 4 - 1}) angles.push_back(quarter * order / 4 + step);
    // At most about a thousand samples for a large order; for 20 or 48 the step is 1.
    for (std::uint32_t a = 2; a < order; a += order / 997 + 1) angles.push_back(a);

    for (const std::uint32_t a : angles) {
      const Quad turns = Quad(a) / order;
      SCOPED_TRACE(testing::Message() << a << " / " << order);
      ASSERT_TRUE(is_twiddle_of(fft_sin_cot(a, order), turns));
      // Whole turns must drop out; the 64-bit factor keeps 1000 * 2^26 from overflowing.
      ASSERT_TRUE(is_twiddle_of(circle(a + 1000ull * order), turns));
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(is_twiddle_of(fft_sin_cot3(a, order)[i], (i + 1) * turns));
    }
  }
}

}  // namespace
}  // namespace vok::test
