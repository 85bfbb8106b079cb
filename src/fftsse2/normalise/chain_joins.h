// Joining carry chains. The words are normalised in many chains at once, each starting without a carry;
// what leaves the end of one chain is afterwards worked into the first few words of the next.
//
// A `chain` below is a function from 0, 1, 2, ... to the chain's first words.
#pragma once

#include "fftsse2/normalise/digits.h"

namespace vok::sse2 {

/// A word of a number at rest, which is stored as its digit times its weight.
template <class T>
struct Word {
  T* stored;
  Width<T> width;
  T inverse_weight, weight;

  /// The digit, but for a rounding error.
  T value() const { return *stored * inverse_weight; }
  void set(T digit) const { *stored = digit * weight; }
  void add(T integer) const { *stored += integer * weight; }
};

inline Word<double> lane_of(const Word<Pair>& words, int lane) {
  return {reinterpret_cast<double*>(words.stored) + lane,
          {words.width.rounding[lane], words.width.inverse_base[lane]},
          words.inverse_weight[lane],
          words.weight[lane]};
}

/// Normalises the words from `first` to before `end` with a biased carry, and returns what is left of it.
template <class T, class Chain>
T ripple_through(T carry, Chain chain, int first, int end) {
#pragma GCC unroll 4
  for (int i = first; i < end; ++i) {
    const Word<T> word = chain(i);
    carry += word.value();
    word.set(take_digit(carry, word.width));
  }
  return carry;
}

/// Normalises the words from `first` on with a biased carry. Word `last` takes what is left of it.
template <class T, class Chain>
void ripple(T carry, Chain chain, int first, int last) {
  chain(last).add(ripple_through(carry, chain, first, last) - kBias);
}

/// The words of a chain of `words` words, and after them those of `next`.
template <class Chain, class Next>
auto followed_by(Chain chain, int words, Next next) {
  return [=](int i) { return i < words ? chain(i) : next(i - words); };
}

/// Zero-padded: ripples carry + k * pending. The three pieces of k enter at three successive words.
template <class T, class Chain>
void ripple_with_pending(T carry, T pending, const fft_split_multiplier<T>& k, Chain chain, int last) {
  const Word<T> first = chain(0), second = chain(1);
  carry = first.value() + carry + k.low * pending;
  first.set(take_digit(carry, first.width));
  pending *= first.width.inverse_base;
  carry = second.value() + (carry + k.middle * pending);
  second.set(take_digit(carry, second.width, pending * k.top));
  ripple(carry, chain, 2, last);
}

/// Rounds to a multiple of 2^26: where the quotient is cut in two (see `split_top_carry`).
inline constexpr double kQuotientSplitBias = kBias * 0x1p26;

/// For k > 1 only a multiple of k * 2^n can wrap around. Divides the biased carry out of the top word by k,
/// leaves the remainder in the top kWords words, at `offsets` from `data`, and returns the biased quotient.
template <int kWords>
double split_top_carry(double carry, double* data, const std::int32_t* offsets) {
  const fft_wrap_record& wrap = fft_wrap_constants;
  if (!wrap.fft_k_split_active) return carry;
  const double above_2_to_n = (carry - kBias) * wrap.fft_k_pow;
  const double quotient = rounded(above_2_to_n * wrap.fft_inv_k);
  // The product of the quotient and a half of k may not fit a double: with k of 26 bits and a carry of 2^40
  // the remainder would be 2^13 off. Cut at 2^c, a quotient of Q bits has pieces of Q - c and c bits, and
  // with halves of k of H bits each product is exact when both Q - c + H and c + H are at most 53; so is
  // then every partial remainder, a whole number that a double holds. Any cut that meets both will do;
  // 2^26 meets them for every quotient and k that a setup allows.
  const double quotient_high = high_part(quotient, kQuotientSplitBias),
               quotient_low = quotient - quotient_high;
  double rest = above_2_to_n - quotient_high * wrap.fft_k_high;
  rest -= quotient_high * wrap.fft_k_low;
  rest -= quotient_low * wrap.fft_k_high;
  rest -= quotient_low * wrap.fft_k_low;
  rest *= wrap.fft_top_word_ratio;
  for (int i = 0; i + 1 < kWords; ++i) {
    const double digit = rounded(rest);
    fft_word_at(data, offsets[i]) += digit * wrap.fft_wrap_top[2 * i];
    rest = (rest - digit) * wrap.fft_wrap_top[2 * i + 1];
  }
  fft_word_at(data, offsets[kWords - 1]) += rest;  // the last factor had this word's weight in it
  return quotient + kBias;
}

/// The biased carry into word 0, from the biased count of k * 2^n that left the top.
inline double wrap_around(double carry) { return (carry - kBias) * xmm_constant_pairs.minus_c[0] + kBias; }

}  // namespace vok::sse2
