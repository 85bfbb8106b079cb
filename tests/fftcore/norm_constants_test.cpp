/*
 * Checks the constants of the butterflies and of the normalisation against quadruple-precision
 * values and hand-worked digits. Most comparisons are exact, because a constant that is off in its
 * last bit already spoils the arithmetic built on it.
 */
#include "fftcore/norm_constants.h"

#include <gtest/gtest.h>

#include "fftcore/quad_judge.h"

namespace vok::test {
namespace {

Quad sine(int a, int b) { return sinq(radians(Quad(a) / b)); }
Quad cosine(int a, int b) { return cosq(radians(Quad(a) / b)); }

// A butterfly multiplies a ratio by its stored denominators, so each ratio must make up for their rounding.
TEST(NormConstants, RadixRatiosMultiplyBackToTheRoots) {
  // The names bind by position, so they must follow the order of the members: radix 5, then 3,
  // then 7.
  const auto [r5, r3, r7] = fft_compute_asm_constants(1, -1, true, false, 32, 16).radix;
  const struct {
    double constant;
    Quad denominator, product;
  } cases[] = {
      {r3.sin1, 1, sine(1, 3)},
      {r3.half_sin1, 2, sine(1, 3)},
      {r3.half_by_sin1, sine(1, 3), 0.5},
      {r5.sin1, 1, sine(1, 5)},
      {r5.sin2, 1, sine(2, 5)},
      {r5.cos1, 1, cosine(1, 5)},
      {r5.cos2, 1, cosine(2, 5)},
      {r5.sin2_by_sin1, r5.sin1, sine(2, 5)},
      {r5.minus_sin1_by_sin2, r5.sin2, -sine(1, 5)},
      {r5.cos2_by_cos1, r5.cos1, cosine(2, 5)},
      {r5.cos1_by_cos2, r5.cos2, cosine(1, 5)},
      {r7.sin2, 1, sine(2, 7)},
      {r7.cos1, 1, cosine(1, 7)},
      {r7.cos2, 1, cosine(2, 7)},
      {r7.cos3, 1, cosine(3, 7)},
      {r7.sin3_by_sin2, r7.sin2, sine(3, 7)},
      {r7.sin1_by_sin3, Quad(r7.sin2) * r7.sin3_by_sin2, sine(1, 7)},
      {r7.cos2_by_cos1, r7.cos1, cosine(2, 7)},
      {r7.cos3_by_cos2, Quad(r7.cos1) * r7.cos2_by_cos1, cosine(3, 7)},
      {r7.cos1_by_cos3, r7.cos3, cosine(1, 7)},
  };
  // The quotient is formed in quadruple precision and rounded to double once. A denominator that
  // is itself a product, as for r7.sin1_by_sin3, stands for the value the butterfly has really
  // reached by then.
  for (const auto& row : cases)
    EXPECT_EQ(row.constant, double(row.product / row.denominator)) << "case " << &row - cases;
}

// Adding the rounding constant pushes the bits below the word's base out of the mantissa of Real,
// so Real must be the precision of the unit under test: double for SSE2, long double for x87.
template <class Real>
void expect_balanced_digits(const fft_norm_constants& record, Real bias) {
  // 0x3'9000 is 4 * 2^16 - 0x7000 as a small word, and 2 * 2^17 - 0x7000 as a big one.
  const Real value = bias + 0x3'9000;
  // Bit n of the row index says that lane n holds a big word: row 1 has a big word in lane 0,
  // which carries 2, and a small one in lane 1, which carries 4.
  const int carries[4][2] = {{4, 4}, {2, 4}, {4, 2}, {2, 2}};
  for (int sizes = 0; sizes < 4; ++sizes) {
    for (int lane = 0; lane < 2; ++lane) {
      const Real rounded = value + record.rounding[sizes][lane];
      EXPECT_EQ(value - (rounded + record.negated_rounding[sizes][lane]), -0x7000);
      // The scaled value is the carry with the bias still added, which is why the bias is taken
      // off here.
      EXPECT_EQ(rounded * record.inverse_base[sizes][lane] - bias, carries[sizes][lane]);
    }
  }
}

TEST(NormConstants, CutAValueIntoDigitAndCarryOnEitherUnit) {
  const fft_norm_constants sse2 = fft_compute_asm_constants(1, -1, true, false, 32, 16);
  expect_balanced_digits<double>(sse2, sse2.xmm_round_bias);
  // The split rounds to a multiple of the big base 2^17: 0x29000 is 1.28 of them and becomes
  // 0x20000. At 2^16 it would become 0x30000.
  EXPECT_EQ((0x2'9000 + sse2.xmm_split_bias) - sse2.xmm_split_bias, 0x2'0000);

  const fft_norm_constants x87 = fft_compute_asm_constants(1, -1, false, false, 32, 16);
  expect_balanced_digits<long double>(x87, x87.x87_round_bias);
  EXPECT_EQ((0x2'9000p0L + x87.big_round_bias) - x87.big_round_bias, 0x2'0000);
}

TEST(NormConstants, CutKAtTheBaseOfABigWord) {
  // Small words have 15 bits here and big ones 16, so k falls apart at every fourth hex digit.
  const auto k = fft_compute_asm_constants(0x123'4567'89ABp0, 1, true, true, 32, 15).k;
  EXPECT_EQ(k.top, 0x123'0000'0000p0);
  EXPECT_EQ(k.middle, 0x4567'0000p0);
  EXPECT_EQ(k.high, 0x123'4567'0000p0);
  EXPECT_EQ(k.low, 0x89AB);
}

}  // namespace
}  // namespace vok::test
