// The step that turns a pair of transform outputs into a pair of digits, in its two forms. Every SSE2
// normaliser is a frame that walks the data around one of them.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "fftcore/norm_table.h"
#include "fftsse2/kernels/line.h"
#include "fftsse2/normalise/digits.h"

namespace vok::sse2 {

/// Every bit but the sign.
inline constexpr Pair xmm_error_mask = broadcast(std::bit_cast<double>(~std::uint64_t{0} >> 1));

/// The running sum of the outputs and the largest round-off error, lane by lane.
struct Tally {
  Pair sum, error;

  /// A line at a time, lest the sum become the longest chain of all.
  void count(const Line& outputs) { sum += (outputs[0] + outputs[1]) + (outputs[2] + outputs[3]); }

  template <Variant kVariant>
  void measure(Pair value) {
    // A NaN does not stick here, as the maximum then takes its second operand; the sum is what keeps it.
    if (has(kVariant, kErrchk)) error = _mm_max_pd(error, _mm_and_pd(rounded(value) - value, xmm_error_mask));
  }

  /// Hands both to the core.
  void publish(fft_number product) const {
    fft_header(product).sum_outputs = (sum[0] + sum[1]) * x87_constants.output_sum_scale;
    fft_max_roundoff = error[0] > error[1] ? error[0] : error[1];
  }
};

/// Adds the add-in to the output that lies `fft_addin_offset` bytes in, and keeps it out of the sum.
inline void apply_addin(double* outputs, Tally& tally) {
  if (fft_addin_value == 0) return;  // a store to one lane would stall the load of its pair
  fft_word_at(outputs, fft_addin_offset) += fft_addin_value;
  tally.sum[0] -= fft_addin_value;
}

template <Variant kVariant>
struct WordStep {
  Tally tally;
  const Pair split_bias = xmm_constant_pairs.xmm_split_bias;
  const Pair multiplier = fft_mulconst_values;

  Pair operator()(Pair output, Pair inverse_weight, Width<Pair> width, Pair& carry) {
    const Pair value = output * inverse_weight;
    tally.measure<kVariant>(value);
    if constexpr (has(kVariant, kMulconst)) {
      const Pair high = high_part(value, split_bias);
      carry += (rounded(value) - high) * multiplier;
      return take_digit(carry, width, high * multiplier);
    } else {
      carry += value;
      return take_digit(carry, width);
    }
  }
};

/// What a zero-padded product is multiplied by: k below 2^n and -c above, each times the small constant
/// when that applies.
struct FoldFactors {
  fft_split_multiplier<Pair> k;
  Pair minus_c;
  double multiplier;
};

inline FoldFactors fold_factors(bool mulconst) {
  const xmm_constant_record& constants = xmm_constant_pairs;
  return mulconst ? FoldFactors{constants.mulconst_k, constants.mulconst_minus_c, fft_mulconst_values[0]}
                  : FoldFactors{constants.k, constants.minus_c, 1};
}

/// As k * 2^n = -c, k times the product is k * (its lower half) - c * (its upper half). This step forms
/// that word by word. Even the high part of a lower word is too long to multiply by k, so it stays pending,
/// without a bias, and joins the next word first.
template <Variant kVariant>
struct ZeroPaddedStep {
  Tally tally;
  const Pair split_bias = xmm_constant_pairs.xmm_split_bias;
  const FoldFactors factors = fold_factors(has(kVariant, kMulconst));

  /// The upper half repeats the sizes and weights of the lower.
  Pair operator()(Pair lower_output, Pair upper_output, Pair inverse_weight, Width<Pair> width, Pair& carry,
                  Pair& pending) {
    const Pair lower = lower_output * inverse_weight + pending;
    const Pair upper = upper_output * inverse_weight;
    tally.measure<kVariant>(lower);
    tally.measure<kVariant>(upper);

    const Pair lower_high = high_part(lower, split_bias), lower_low = rounded(lower) - lower_high;
    const Pair upper_high = high_part(upper, split_bias), upper_low = rounded(upper) - upper_high;
    pending = lower_high * width.inverse_base;
    carry += lower_low * factors.k.low + upper_low * factors.minus_c;
    return take_digit(carry, width, lower_low * factors.k.high + upper_high * factors.minus_c);
  }
};

}  // namespace vok::sse2
