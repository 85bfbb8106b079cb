// Rounding and carrying with additions alone.
//
// The last place of B = 3 * 2^62 is worth 1 in a 64-bit significand, so B + x is x rounded. For a word of
// base 2^e, adding B * (2^e - 1) to that rounds again, to a multiple of 2^e: what falls off is the balanced
// digit, and what stays is 2^e times the carry with its bias B. So carries travel biased, and each rounds the
// next word as it is added. All of it must stay in `Real`: one double would destroy a biased value.
#pragma once

#include <cmath>

#include "fftcore/routine_interface.h"
#include "fftx87/extended.h"
#include "fftx87/normalise/word_scales.h"

namespace vok::x87 {

inline Real biased(Real value) { return value + x87_constants.x87_round_bias; }
inline Real unbiased(Real value) { return value - x87_constants.x87_round_bias; }
inline Real rounded(Real value) { return unbiased(biased(value)); }

/// To the nearest multiple of the base of a big word.
inline Real rounded_to_big_base(Real value) {
  return (value + x87_constants.big_round_bias) - x87_constants.big_round_bias;
}

inline Real inverse_base(const auto& scales, int lane) {
  return norm_class_constants.inverse_base[scales.classes][lane];
}

/// Returns the balanced digit of the biased `value`, and leaves the biased carry there. `above` is a multiple
/// of the base that belongs to the value too, but could be too large to be added to it exactly.
template <class... Above>
Real take_digit(Real& value, const auto& scales, int lane, Above... above) {
  const Real multiple = value + norm_class_constants.rounding[scales.classes][lane];
  const Real digit = value - (multiple + norm_class_constants.negated_rounding[scales.classes][lane]);
  value = (multiple + ... + above) * inverse_base(scales, lane);
  return digit;
}

inline double& lane_of(Pair& pair, int lane) { return lane == 0 ? pair.re : pair.im; }

/// Stores the digit of the biased `carry` as a word, and leaves the carry out of that word.
template <class... Above>
void store_digit(Pair& pair, int lane, const auto& scales, Real& carry, Above... above) {
  lane_of(pair, lane) = static_cast<double>(scales.reweight(take_digit(carry, scales, lane, above...), lane));
}

/// Adds the biased `carry` to a stored word and normalises that again.
template <class... Above>
void carry_through(Pair& pair, int lane, const auto& scales, Real& carry, Above... above) {
  carry += digit_of(lane_of(pair, lane), scales, lane);
  store_digit(pair, lane, scales, carry, above...);
}

inline void add_to_word(double& word, Real amount) { word = static_cast<double>(word + amount); }

/// Adds an integer to a stored word, which may then lie a little outside the balanced range.
inline void add_digit(Pair& pair, int lane, const auto& scales, Real digit) {
  add_to_word(lane_of(pair, lane), scales.reweight(digit, lane));
}

/// The words reach up to 2^E, so the carry out of them is worth carry * 2^(E - n) = q k + r times 2^n. Only
/// q k 2^n can wrap around, as -c q. Leaves q in `carry`, and returns r 2^n in units of the top word.
inline Real split_top_carry(Real& carry) {
  const fft_wrap_record& wrap = fft_wrap_constants;
  const Real total = carry * wrap.fft_k_pow;
  carry = rounded(total * wrap.fft_inv_k);
  return (total - carry * wrap.fft_k_high - carry * wrap.fft_k_low) * wrap.fft_top_word_ratio;
}

}  // namespace vok::x87
