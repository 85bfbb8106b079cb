// Checks a number k * b^n + c, decides between a weighted transform and generic reduction, and names both.
#include <cmath>
#include <cstdio>
#include <new>

#include "fftcore/fft.h"
#include "fftcore/generic_reduction.h"
#include "fftcore/selection.h"
#include "fftcore/setup_state.h"

namespace vok {
namespace {

constexpr double kMaxK = 0x1p54 - 2;

// The limits of the weighted transforms. Those on k and c apply to their products with the small multiplier.
constexpr std::uint32_t kMinSpecialN = 350;
constexpr double kMaxSpecialK = 0x1p51 - 1;
constexpr double kMaxSpecialC = 0x1p23 - 1;

bool coprime(double k, std::int32_t c) {
  bigint_temp_scope temps;
  bigint &x = temps.push(2), &y = temps.push(2);
  bigint_set_double(k, x);
  bigint_set_double(std::fabs(c), y);
  bigint_gcd(x, y);
  return y.equals(1);
}

bool has_special_form(double k, std::uint32_t b, std::uint32_t n, std::int32_t c) {
  return b == 2 && n >= kMinSpecialN && c != 0 && fft_small_mul_max * k <= kMaxSpecialK &&
         fft_small_mul_max * std::fabs(c) <= kMaxSpecialC && coprime(k, c);
}

/// The SSE2 zero-padded normalisers keep a carry in a biased double, which loses its low bit beyond 2^51
/// and shows no round-off for it. The carry is at most k, plus c times a coefficient of the upper half over
/// a small word's base. Those coefficients have a deviation of up to 4^bits * sqrt(len) / 6, and the bound
/// leaves room for twelve of them: six would be passed about once in a test of a few million bits.
bool carry_may_overflow(const fft_choice& choice, double k, std::uint32_t n, std::int32_t c) {
  if (!choice.zero_padded || choice.entry->isa != fft_isa::sse2) return false;
  const double len = choice.entry->fft_len, bits_per_word = 2.0 * n / len;
  // A one-pass normaliser spreads k times a carry over three words. What they cannot take makes the fourth
  // too large, and with it the next product's coefficients.
  if (!choice.entry->two_pass() && fft_small_mul_max * k > std::exp2(3 * bits_per_word)) return true;
  const double coefficient = std::exp2(2 * bits_per_word - std::floor(bits_per_word)) * std::sqrt(len);
  return fft_small_mul_max * (k + std::fabs(c) * coefficient) > 0x1p50;
}

int set_up_by_value(double k, std::uint32_t b, std::uint32_t n, std::int32_t c, std::uint32_t forced_len) {
  // b^n may have 2^37 bits, so it is built only if an entry could take it.
  const double power_bits = std::log2(b) * n;
  if (const int error = fft_select_generic_entry(static_cast<std::int64_t>(power_bits), forced_len).error)
    return error;
  return fft_setup_generic(*fft_number_value(k, b, n, c), forced_len);
}

int set_up(double k, std::uint32_t b, std::uint32_t n, std::int32_t c, std::uint32_t forced_len) {
  if (has_special_form(k, b, n, c)) {
    const fft_choice choice = fft_select_entry(k, n, c, forced_len);
    if (choice.error != 0) return choice.error;
    if (!carry_may_overflow(choice, k, n, c)) return fft_setup_special(k, n, c, forced_len);
  }
  return set_up_by_value(k, b, n, c, forced_len);
}

}  // namespace

int fft_setup(double k, std::uint32_t b, std::uint32_t n, std::int32_t c, std::uint32_t forced_len) try {
  if (k > kMaxK) return FFT_RESULT_K_TOO_LARGE;
  if (k < 1 || k != std::floor(k) || b == 0) return FFT_RESULT_BAD_NUMBER;
  if (const int error = set_up(k, b, n, c, forced_len)) return error;
  gNumberText = fft_number_text(k, b, n, c);
  return 0;
} catch (const std::bad_alloc&) {
  fft_teardown();
  return FFT_RESULT_NO_MEMORY;
}

bigint_ptr fft_number_value(double k, std::uint32_t b, std::uint32_t n, std::int32_t c) {
  constexpr int kSpareUnits = 12;  // for k, c, and the spare limbs that a power and a product ask for
  bigint_ptr number = bigint_alloc(static_cast<std::int64_t>(std::log2(b) * n / 16) + kSpareUnits);
  if (!number) throw std::bad_alloc();
  bigint_set_uint(b, *number);
  bigint_pow_int(*number, n);
  bigint_mul_double(k, *number);
  bigint_add_small(c, *number);
  return number;
}

std::string fft_number_text(double k, std::uint32_t b, std::uint32_t n, std::int32_t c) {
  using std::to_string;
  if (k == 1 && b == 2 && c == -1) return "M" + to_string(n);
  char factor[320] = "";  // the largest double has 309 digits
  if (k != 1) std::snprintf(factor, sizeof factor, "%.0f*", k);
  return factor + to_string(b) + "^" + to_string(n) + (c < 0 ? "" : "+") + to_string(c);
}

std::string fft_length_text() {
  constexpr int kK = 1 << 10, kM = 1 << 20;
  const std::string kind = fft_zero_padded ? "zero-padded " : fft_generic ? "generic reduction " : "";
  const std::string length = fft_length > 4 * kM    ? std::to_string(fft_length / kM) + "M"
                             : fft_length >= 4 * kK ? std::to_string(fft_length / kK) + "K"
                                                    : std::to_string(fft_length);
  return kind + "FFT length " + length;
}

}  // namespace vok
