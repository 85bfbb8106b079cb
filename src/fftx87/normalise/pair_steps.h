// What a normaliser does with one pair of the transform's outputs. Both lanes have a carry chain of their
// own, so one sweep serves both halves of the number.
#pragma once

#include <algorithm>
#include <cmath>

#include "fftcore/norm_table.h"
#include "fftx87/normalise/carry.h"

namespace vok::x87 {

/// What runs from pair to pair.
struct Running {
  Real low;    ///< the biased carry of lane 0
  Real high;   ///< the biased carry of lane 1; zero-padded, see `fold_pair`
  Real sum;    ///< of the outputs, for the check against the inputs
  Real error;  ///< the largest distance from an integer
};

template <Variant kVariant>
void measure(Running& running, Real value) {
  if constexpr (has(kVariant, kErrchk))
    running.error = std::max(running.error, std::fabs(value - rounded(value)));
}

template <Variant kVariant>
void normalise_word(Pair& pair, int lane, const auto& scales, Running& running, Real& carry) {
  Real value = scales.unweight(lane_of(pair, lane), lane);
  measure<kVariant>(running, value);
  if constexpr (has(kVariant, kMulconst)) value = rounded(value) * fft_mulconst_values[0];
  carry += value;
  store_digit(pair, lane, scales, carry);
}

/// k and -c of a zero-padded number, with the small constant in them if it applies.
struct FoldFactors {
  const fft_split_multiplier<fft_pair>& k;
  const fft_pair& minus_c;
};

inline FoldFactors fold_factors(bool mulconst) {
  const xmm_constant_record& constants = xmm_constant_pairs;
  return mulconst ? FoldFactors{constants.mulconst_k, constants.mulconst_minus_c}
                  : FoldFactors{constants.k, constants.minus_c};
}

/// The lanes hold the whole product L + 2^n H, and k times that is k L - c H modulo k 2^n + c. Every factor
/// is cut at the base of a big word, which keeps the products exact. L is normalised on the way, with its
/// unbiased carry in `running.high`.
template <Variant kVariant>
void fold_pair(Pair& pair, const auto& scales, Running& running) {
  const FoldFactors factors = fold_factors(has(kVariant, kMulconst));
  const Real low = scales.unweight(pair.re, 0) + running.high;
  measure<kVariant>(running, low);
  const Real low_multiple = rounded_to_big_base(low), low_digit = rounded(low) - low_multiple;
  running.high = low_multiple * inverse_base(scales, 0);
  running.low += low_digit * factors.k.low[0];
  Real above = low_digit * factors.k.high[0];

  forget_loads();
  const Real high = scales.unweight(pair.im, 1);
  measure<kVariant>(running, high);
  const Real high_multiple = rounded_to_big_base(high);
  running.low += (rounded(high) - high_multiple) * factors.minus_c[0];
  above += high_multiple * factors.minus_c[0];

  store_digit(pair, 0, scales, running.low, above);
  pair.im = 0;
}

template <Variant kVariant>
void normalise_pair(Pair& pair, const auto& scales, Running& running) {
  running.sum += Real{pair.re} + pair.im;
  forget_loads();
  if constexpr (has(kVariant, kZpad)) {
    fold_pair<kVariant>(pair, scales, running);
  } else {
    normalise_word<kVariant>(pair, 0, scales, running, running.low);
    normalise_word<kVariant>(pair, 1, scales, running, running.high);
    if constexpr (has(kVariant, kGeneric)) pair.im = 0;
  }
}

/// Adds the add-in to its word in the data or group at `first`. Returns what the sum must not count.
inline Real add_addin(Pair* first) {
  fft_word_at(&first->re, fft_addin_offset) += fft_addin_value;
  return fft_addin_value;
}

}  // namespace vok::x87
