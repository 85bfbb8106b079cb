/*
 * Computes the numbers that depend on k, c, the length and the word size, together with the
 * butterfly factors, which depend on none of them. fft_compute_asm_constants gathers them in one
 * record, with the split of k from fft_split_at_word_base and the factors from radix_constants.
 * fft_set_mul_by_const calls the same split for its own multiplier.
 */
#include "fftcore/norm_constants.h"

#include <cmath>

#include "fftcore/twiddles.h"

namespace vok {
namespace {

// A butterfly multiplies by a ratio and then by the ratio's denominator. Dividing by the denominator as it
// is stored, rounded, keeps that rounding out of the product.
dd_real ratio(const dd_real& numerator, const dd_real& denominator) {
  return numerator / to_double(denominator);
}

fft_radix_constants<double> radix_constants() {
  fft_radix_constants<double> radix;
  {
    const dd_real sin1 = fft_unit_root(1, 3).sine;
    radix.radix3 = {
        .sin1 = to_double(sin1), .half_sin1 = to_double(0.5 * sin1), .half_by_sin1 = to_double(0.5 / sin1)};
  }
  {
    const auto [cos1, sin1] = fft_unit_root(1, 5);
    const auto [cos2, sin2] = fft_unit_root(2, 5);
    radix.radix5 = {.sin1 = to_double(sin1),
                    .sin2_by_sin1 = to_double(ratio(sin2, sin1)),
                    .cos1 = to_double(cos1),
                    .cos2_by_cos1 = to_double(ratio(cos2, cos1)),
                    .sin2 = to_double(sin2),
                    .minus_sin1_by_sin2 = to_double(ratio(-sin1, sin2)),
                    .cos2 = to_double(cos2),
                    .cos1_by_cos2 = to_double(ratio(cos1, cos2))};
  }
  {
    const auto [cos1, sin1] = fft_unit_root(1, 7);
    const auto [cos2, sin2] = fft_unit_root(2, 7);
    const auto [cos3, sin3] = fft_unit_root(3, 7);
    // The factors chain: sin2 times sin3_by_sin2 gives sin3, and that times sin1_by_sin3 gives
    // sin1. The last divides by sin3_by_sin2 as stored, so the rounding of both earlier factors
    // cancels.
    radix.radix7 = {.sin2 = to_double(sin2),
                    .sin3_by_sin2 = to_double(ratio(sin3, sin2)),
                    .sin1_by_sin3 = to_double(ratio(ratio(sin1, sin2), ratio(sin3, sin2))),
                    .cos1 = to_double(cos1),
                    .cos2_by_cos1 = to_double(ratio(cos2, cos1)),
                    .cos3_by_cos2 = to_double(ratio(ratio(cos3, cos1), ratio(cos2, cos1))),
                    .cos2 = to_double(cos2),
                    .cos3 = to_double(cos3),
                    .cos1_by_cos3 = to_double(ratio(cos1, cos3))};
  }
  return radix;
}

}  // namespace

fft_split_multiplier<double> fft_split_at_word_base(double multiplier, std::int32_t b) {
  const double base = std::ldexp(1.0, b + 1);
  // Rounding down keeps low and middle from going negative with the multiplier. With b = 3, 1000
  // splits into high 992 and low 8, and high into top 768 and middle 224; -1000 gives -1008, 8,
  // -1024 and 16.
  const double high = std::floor(multiplier / base) * base;
  const double top = std::floor(multiplier / (base * base)) * (base * base);
  return {.high = high, .low = multiplier - high, .top = top, .middle = high - top};
}

fft_norm_constants fft_compute_asm_constants(double k, std::int32_t c, bool sse2, bool zero_padded,
                                             std::uint32_t len, std::int32_t b) {
  fft_norm_constants record;
  record.minus_c = -double(c);
  record.x87_round_bias = kExtendedRoundBias;
  record.big_round_bias = std::ldexp(kExtendedRoundBias, b + 1);
  record.xmm_round_bias = kDoubleRoundBias;
  record.xmm_split_bias = std::ldexp(kDoubleRoundBias, b + 1);
  record.sqrt_half = std::sqrt(0.5);
  record.output_sum_scale = 2.0 / len;
  // The double 2 * k makes both arms double, so no fraction is lost: 1024 words with k = 3 give
  // 170.67.
  record.unscale = len / (zero_padded ? 2 : 2 * k);
  record.k = fft_split_at_word_base(k, b);

  const double bias = sse2 ? kDoubleRoundBias : kExtendedRoundBias;
  for (int big_lanes = 0; big_lanes < 4; ++big_lanes) {
    for (int lane = 0; lane < 2; ++lane) {
      // Bit `lane` of big_lanes marks a big word: b = 17 and big_lanes = 2 give the bases 2^17 and
      // 2^18.
      const double base = std::ldexp(1.0, b + (big_lanes >> lane & 1));
      record.inverse_base[big_lanes][lane] = 1 / base;
      // Added to a sum that already contains bias, this turns it into bias * base.
      record.rounding[big_lanes][lane] = bias * base - bias;
      record.negated_rounding[big_lanes][lane] = bias - bias * base;
    }
  }
  record.radix = radix_constants();
  return record;
}

}  // namespace vok
