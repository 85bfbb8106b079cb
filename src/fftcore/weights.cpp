#include "fftcore/weights.h"

#include <qd/dd_real.h>

#include <array>
#include <bit>
#include <cmath>

namespace vok {
namespace {

/// The square root of the greatest length, rounded up to a power of two.
constexpr std::size_t kMaxFactors = 8192;

/// The weights, or their inverses, of the words below 2^split and of the multiples of 2^split.
struct Factors {
  std::array<dd_real, kMaxFactors> fine, coarse;
};

dd_real fft_weight_gamma;  ///< log2 |c| / len, or 0 when zero-padded
dd_real fft_weight_scale;
int split;
Factors weights, inverses;

dd_real log2_of(double x) { return log(dd_real(x)) / dd_real::_log2; }

/// For 0 <= x < 1.
fft_fixed to_fixed(const dd_real& x) {
  const dd_real scaled = ldexp(x, kFixedFractionBits);
  return static_cast<__int128>(scaled._hi()) + static_cast<__int128>(scaled._lo());
}

dd_real from_fixed(fft_fixed x) {
  const auto high = static_cast<double>(x);
  const auto low = static_cast<double>(static_cast<__int128>(x) - static_cast<__int128>(high));
  return ldexp(dd_real(high, low), -kFixedFractionBits);
}

/// Only the fraction of log2 k is ever rounded, and that is exactly 0 for a power of two.
fft_bits_per_word_record bits_per_word(double k, std::uint64_t n, std::uint32_t len) {
  const int exponent = std::ilogb(k);
  const std::uint64_t whole_bits = n + exponent;
  const fft_fixed spare_bits = whole_bits % len * kFixedOne + to_fixed(log2_of(std::ldexp(k, -exponent)));
  return {static_cast<std::int32_t>(whole_bits / len), spare_bits / len};
}

dd_real exact_weight(std::uint32_t j) {
  return exp((from_fixed(fft_word_fraction(j)) + fft_weight_gamma * double(j)) * dd_real::_log2);
}

void tabulate_factors(std::uint32_t len) {
  split = std::bit_width(len) / 2;
  for (std::uint32_t i = 0; i < 1u << split; ++i) {
    weights.fine[i] = exact_weight(i);
    inverses.fine[i] = inv(weights.fine[i]);
  }
  for (std::uint32_t i = 0; i <= len >> split; ++i) {
    weights.coarse[i] = exact_weight(i << split);
    inverses.coarse[i] = inv(weights.coarse[i]);
  }
}

/// The product of word j's two factors, times `correction` where their fractions overflow.
dd_real combine(const Factors& factors, std::uint32_t j, double correction) {
  const std::uint32_t part = j & ((1u << split) - 1);
  // Indexed, because a branch would go either way at random.
  const double corrections[] = {1, correction};
  return mul_pwr2(factors.coarse[j >> split] * factors.fine[part],
                  corrections[fft_word_weight_is_halved(j, part)]);
}

dd_real weight(std::uint32_t j) { return combine(weights, j, 0.5); }
dd_real inverse_weight(std::uint32_t j) { return combine(inverses, j, 2); }

}  // namespace

void fft_setup_weights(bool zero_padded, double k, std::uint32_t n, std::int32_t c, std::uint32_t len) {
  if (zero_padded) {
    fft_weight_beta = bits_per_word(1, 2 * std::uint64_t{n}, len);
    fft_weight_gamma = 0.0;
    fft_weight_scale = dd_real(2) / double(len);
  } else {
    fft_weight_beta = bits_per_word(k, n, len);
    fft_weight_gamma = log2_of(std::fabs(c)) / double(len);
    fft_weight_scale = dd_real(2 * k) / double(len);
  }
  tabulate_factors(len);
}

double fft_word_weight(std::uint32_t j) { return to_double(weight(j)); }

double fft_word_inverse_weight(std::uint32_t j) { return to_double(inverse_weight(j)); }

double fft_word_weight_exact(std::uint32_t j) { return to_double(exact_weight(j)); }

fft_weights fft_word_weights(std::uint32_t j) {
  const dd_real inverse = inverse_weight(j);
  return {fft_word_weight(j), to_double(inverse), to_double(inverse * fft_weight_scale)};
}

}  // namespace vok
