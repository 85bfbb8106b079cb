#include "fftsse2/normalise/zero_pad_fold.h"

namespace vok::sse2 {
namespace {

/// Digits with the sizes of words 0 to 6, lowest first.
using Digits = std::array<double, 7>;

struct Division {
  std::array<double, 6> zpad_quotients;  ///< the digits of the quotient
  double remainder;
};

/// The carry plus -c times the seven coefficients.
Digits sum_above_2_to_n(double carry, double minus_c, const BottomWords& bottom) {
  const double split_bias = xmm_constant_pairs.xmm_split_bias[0];
  Digits sum;
  double pending = 0;
  for (int i = 0; i < 6; ++i) {
    const double coefficient = rounded(i == 0 ? zero_pad_products[0] + fft_addin_value
                                              : zero_pad_products[i] * bottom[i].inverse_weight);
    const double high = high_part(coefficient, split_bias);
    const double value = (coefficient - high + pending) * minus_c + carry;
    const double excess = high_part(value, split_bias);
    sum[i] = value - excess;
    pending = high * bottom[i].width.inverse_base;
    carry = excess * bottom[i].width.inverse_base;
  }
  sum[6] = (rounded(zero_pad_products[6] * bottom[6].inverse_weight) + pending) * minus_c + carry;
  return sum;
}

// Long division by a k of one, two or three pieces, each of which has exact products with a quotient digit.
// The window over the dividend has as many digits as k has pieces.

/// With so short a k, the dividend's top two digits are zero.
Division divide_by_one_piece(const Digits& digits, const fft_wrap_record& k) {
  Division result{};
  double rest = digits[4];
  for (int i = 4;; --i) {
    const double q = result.zpad_quotients[i] = rounded(rest * k.fft_zpad_inv[0]);
    rest -= q * k.fft_zpad_low[0];
    if (i == 0) break;
    rest = rest * k.fft_zpad_pow[i - 1] + digits[i - 1];
  }
  result.remainder = rest;
  return result;
}

Division divide_by_two_pieces(const Digits& digits, const fft_wrap_record& k) {
  Division result;
  double high = digits[6];
  for (int i = 5; i >= 0; --i) {
    const double q = result.zpad_quotients[i] = rounded(high * k.fft_zpad_inv[i]);
    high = (high - q * k.fft_zpad_high[i]) * k.fft_zpad_pow[i] + (digits[i] - q * k.fft_zpad_low[i]);
  }
  result.remainder = high;
  return result;
}

Division divide_by_three_pieces(const Digits& digits, const fft_wrap_record& k) {
  Division result{};
  double high = digits[6], middle = digits[5];
  for (int i = 4; i >= 0; --i) {
    // The first reciprocal is scaled for the top digit alone.
    const double leading = i == 4 ? high : high * k.fft_zpad_pow[i + 1] + middle;
    const double q = result.zpad_quotients[i] = rounded(leading * k.fft_zpad_inv[i + 1]);
    high = (high - q * k.fft_zpad_high[i + 1]) * k.fft_zpad_pow[i + 1] + (middle - q * k.fft_zpad_mid[i]);
    middle = digits[i] - q * k.fft_zpad_low[i + 1];
  }
  result.remainder = high * k.fft_zpad_pow[0] + middle;
  return result;
}

Division divide_by_k(const Digits& digits) {
  const fft_wrap_record& k = fft_wrap_constants;
  if (k.fft_zero_pad_mode == 1) return divide_by_one_piece(digits, k);
  return k.fft_zero_pad_mode == 2 ? divide_by_two_pieces(digits, k) : divide_by_three_pieces(digits, k);
}

}  // namespace

void fold_zero_pad_top(double carry, double pending, const FoldFactors& factors, const BottomWords& bottom,
                       const OverflowWords& overflow) {
  Division division = divide_by_k(sum_above_2_to_n(carry - kBias, factors.minus_c[0], bottom));

  carry = division.remainder + kBias;
  for (int i = 0; i < 3; ++i) *overflow[i] = take_digit(carry, bottom[i].width) * bottom[i].weight;
  *overflow[3] = (carry - kBias) * bottom[3].weight;

  // The pending part has yet to be multiplied by k, so it is a quotient already.
  division.zpad_quotients[0] += pending * factors.multiplier;
  const double minus_c = xmm_constant_pairs.minus_c[0];
  carry = kBias;
  for (int i = 0; i < 6; ++i) {
    // The word is rounded before the large product joins it, which would leave it no bits for its error.
    carry = (carry + bottom[i].value()) + division.zpad_quotients[i] * minus_c;
    bottom[i].set(take_digit(carry, bottom[i].width));
  }
  bottom[6].add(carry - kBias);
}

}  // namespace vok::sse2
