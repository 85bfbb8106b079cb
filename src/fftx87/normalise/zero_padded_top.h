// The top of a zero-padded product, which is the same for one-pass and two-pass numbers.
//
// After the sweep, everything from 2^n up is still missing: the last carry, and -c times the seven
// coefficients that had wrapped around. That is a number T of seven digits. With T = q k + r, the remainder r
// stays in the words len/2 to len/2 + 3, and q k 2^n goes into the words 0 to 6 as -c q.
#pragma once

#include <array>

#include "fftx87/normalise/pair_steps.h"
#include "fftx87/saved_words.h"

namespace vok::x87 {

/// Takes the wrapped products that are still due out of the next `count` outputs. Returns their sum.
inline Real unwrap_products(Pair* pairs, int count) {
  Real sum = 0;
  for (int j = 0; j < count && zero_pad_products_ptr != &zero_pad_products[kWrappedProducts]; ++j) {
    const Real output = Real{*zero_pad_products_ptr++} * xmm_constant_pairs.unscale[0];
    add_to_word(pairs[j].re, -output);
    sum += output;
  }
  return sum;
}

/// Digit i has the place of word i. The digits are integers well below 2^53.
using TopDigits = std::array<double, kWrappedProducts>;

TopDigits top_digits(const auto& scales_of, Real carry, const FoldFactors& factors) {
  const Real minus_c = factors.minus_c[0];
  TopDigits digits;
  for (int i = 0; i < kWrappedProducts; ++i) {
    const auto scales = scales_of(i);
    const Real product = rounded(digit_of(zero_pad_products[i], scales, 0));
    if (i + 1 == kWrappedProducts) {
      digits[i] = static_cast<double>(carry + product * minus_c);
      break;
    }
    const Real product_multiple = rounded_to_big_base(product);
    const Real value = carry + (product - product_multiple) * minus_c;
    const Real multiple = rounded_to_big_base(value);
    digits[i] = static_cast<double>(value - multiple);
    carry = (multiple + product_multiple * minus_c) * inverse_base(scales, 0);
  }
  return digits;
}

/// Long division by k, with k in as many pieces as it spans words. Leaves the quotient's digits in `digits`
/// and returns the remainder. `rest` is always the value of the digits that have been brought down.
inline Real divide_by_k(TopDigits& digits) {
  const fft_wrap_record& wrap = fft_wrap_constants;
  const double* const base = wrap.fft_zpad_pow;
  TopDigits quotient{};
  Real rest = 0;
  if (wrap.fft_zero_pad_mode == 1) {
    for (int i = 4; i >= 0; --i) {
      rest = rest * base[i] + digits[i];
      const Real q = rounded(rest * wrap.fft_zpad_inv[0]);
      rest -= q * wrap.fft_zpad_low[0];
      quotient[i] = static_cast<double>(q);
    }
  } else if (wrap.fft_zero_pad_mode == 2) {
    rest = digits[6];
    for (int i = 5; i >= 0; --i) {
      const Real q = rounded(rest * wrap.fft_zpad_inv[i]);
      rest = (rest - q * wrap.fft_zpad_high[i]) * base[i] + (digits[i] - q * wrap.fft_zpad_low[i]);
      quotient[i] = static_cast<double>(q);
    }
  } else {
    rest = Real{digits[6]} * base[5] + digits[5];
    for (int i = 4; i >= 0; --i) {
      const Real q = rounded((i == 4 ? digits[6] : rest) * wrap.fft_zpad_inv[i + 1]);
      rest = rest - q * wrap.fft_zpad_high[i + 1] * base[i + 1] - q * wrap.fft_zpad_mid[i];
      rest = rest * base[i] + (digits[i] - q * wrap.fft_zpad_low[i + 1]);
      quotient[i] = static_cast<double>(q);
    }
  }
  digits = quotient;
  return rest;
}

/// `pairs` are the first of the number, and `scales_of(j)` gives the scales of pair j. `carry` and `l_carry`
/// are the unbiased carries out of word len/2 - 1: the result's, and L's, which still lacks its k.
void finish_zero_padded_top(Pair* pairs, const auto& scales_of, Real carry, Real l_carry, bool mulconst) {
  TopDigits digits = top_digits(scales_of, carry, fold_factors(mulconst));

  Real remainder = biased(divide_by_k(digits));
  for (int i = 0; i < kSavedReach; ++i) store_digit(pairs[i], 1, scales_of(i), remainder);
  add_digit(pairs[kSavedReach], 1, scales_of(kSavedReach), unbiased(remainder));

  const Real minus_c = x87_constants.minus_c;
  constexpr int kLast = kWrappedProducts - 1;
  Real wrapped = biased((mulconst ? l_carry * fft_mulconst_values[0] : l_carry) * minus_c);
  for (int i = 0; i < kLast; ++i) {
    wrapped += digits[i] * minus_c;
    carry_through(pairs[i], 0, scales_of(i), wrapped);
  }
  add_digit(pairs[kLast], 0, scales_of(kLast), unbiased(wrapped));
}

}  // namespace vok::x87
