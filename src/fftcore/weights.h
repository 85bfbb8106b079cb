// Where each FFT word of k * 2^n + c starts, and the weight that makes the transform wrap around modulo it.
//
// A word holds beta = (n + log2 k) / len bits on average, or 2n / len when zero-padded. Word j starts at bit
// ceil(j beta) and has the weight 2^(ceil(j beta) - j beta) * |c|^(j / len); zero padding drops the second
// factor. For 2^13 - 1 in eight words, beta = 1.625:
//
//   word          0      1      2      3      4      5      6      7      (8)
//   start bit     0      2      4      5      7      9      10     12     (13)
//   size          big    big    small  big    big    small  big    small
//   log2 weight   0      .375   .75    .125   .5     .875   .25    .625
//
// Everything here but `fft_word_weight_exact` takes a few nanoseconds, for words in any order: start bits
// are fixed-point products, and a weight is the double-double product of two tabled factors. Every weight
// is the double nearest to the true value. Words are numbered 0 to len.
#pragma once

#include <cstdint>

namespace vok {

/// Must come before everything else here. k is whole, len at most 2^25, and c not 0 unless zero-padded.
void fft_setup_weights(bool zero_padded, double k, std::uint32_t n, std::int32_t c, std::uint32_t len);

/// A number of bits in fixed point. The whole part has room for a word number.
using fft_fixed = unsigned __int128;
inline constexpr int kFixedFractionBits = 102;
inline constexpr fft_fixed kFixedOne = fft_fixed{1} << kFixedFractionBits;

/// beta, rounded down. A j beta that is whole then comes out a hair low and its ceiling exact; a hair high
/// would move a word boundary by one bit, and spoil every product without any round-off to show for it.
struct fft_bits_per_word_record {
  std::int32_t whole;
  fft_fixed fraction;
};
inline fft_bits_per_word_record fft_weight_beta;

/// ceil(j beta) - j beta
inline fft_fixed fft_word_fraction(std::uint32_t j) { return -(j * fft_weight_beta.fraction) % kFixedOne; }

inline std::int32_t fft_word_start_bit(std::uint32_t j) {
  const auto big_words = (j * fft_weight_beta.fraction + (kFixedOne - 1)) / kFixedOne;
  return static_cast<std::int32_t>(j * fft_weight_beta.whole + big_words);
}

/// The size of a small word; a big word has one bit more.
inline std::int32_t fft_small_word_bits() { return fft_weight_beta.whole; }
/// Whether beta is whole, so that all words are small.
inline bool fft_words_are_equal() { return fft_weight_beta.fraction == 0; }
inline bool fft_word_is_big(std::uint32_t j) { return fft_word_fraction(j) < fft_weight_beta.fraction; }
inline std::int32_t fft_word_bits(std::uint32_t j) { return fft_small_word_bits() + fft_word_is_big(j); }

/// The weights of words `part` and j - `part` multiply to that of word j, or to twice it when their
/// fractions add up to 1 or more. True in the second case.
inline bool fft_word_weight_is_halved(std::uint32_t j, std::uint32_t part) {
  return fft_word_fraction(j) < fft_word_fraction(part);
}

double fft_word_weight(std::uint32_t j);
double fft_word_inverse_weight(std::uint32_t j);
/// The same weight from an exponential of its own.
double fft_word_weight_exact(std::uint32_t j);

struct fft_weights {
  double weight, inverse;
  double scaled_inverse;  ///< the inverse times 2k / len, or times 2 / len when zero-padded
};
fft_weights fft_word_weights(std::uint32_t j);

}  // namespace vok
