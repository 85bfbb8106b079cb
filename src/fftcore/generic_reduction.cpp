// Sets up generic reduction: the transform for whole products, and N and its reciprocal in FFT form.
#include "fftcore/generic_reduction.h"

#include <algorithm>
#include <limits>

#include "fftcore/fft.h"
#include "fftcore/pool.h"
#include "fftcore/setup_state.h"

namespace vok {
namespace {

constexpr int kGuardBits = 10;  ///< of the reciprocal and of a product's high part
/// Room for unreduced factors and the small multiplier, and a gap between a quotient and its fraction.
constexpr int kSpareProductBits = 84;
constexpr std::uint32_t kMinBitsPerWord = 12;  ///< with fewer, carries would travel too far

std::int64_t product_bits(std::int64_t modulus_bits) { return 2 * modulus_bits + kSpareProductBits; }

fft_choice select_product_entry(std::int64_t m, std::uint32_t forced_len) {
  if (m > std::numeric_limits<std::int32_t>::max()) {
    fft_current_entry = nullptr;
    return {.error = FFT_RESULT_TOO_LARGE};
  }
  // The factors fill only half of the words, as they do with zero padding.
  return fft_select_entry(1, static_cast<std::uint32_t>(m), -1, forced_len, kZeroPaddedExtraBits);
}

int set_up_product(const fft_table_entry& entry, std::uint32_t m) {
  // With a whole number of bits in each word all weights are 1, which is faster.
  const std::uint32_t len = entry.fft_len, rounded_up = (m + len - 1) / len * len;
  if (rounded_up < entry.max_exp) m = rounded_up;
  const int error = fft_setup_entry(entry, false, 1, std::max(m, kMinBitsPerWord * len), -1);
  if (error == 0) gNumberText = "No modulus";
  return error;
}

fft_number transformed(const bigint& value) {
  const fft_number x = fft_require_number();
  fft_from_bigint(value, x);
  fft_forward(x, x);
  return x;
}

bigint_ptr copy_of(const bigint& value) {
  bigint_ptr copy = bigint_alloc(2 * std::int64_t{value.length()});
  if (!copy) throw std::bad_alloc();
  bigint_copy(value, *copy);
  return copy;
}

/// floor(2^precision / modulus).
bigint_ptr reciprocal_of(const bigint& modulus, std::int64_t precision) {
  bigint_temp_scope temps;
  bigint& quotient = temps.push(precision / kLimbBits + 2);
  bigint_set_int(1, quotient);
  bigint_shift_left(precision, quotient);
  bigint_div(modulus, quotient);
  bigint_release_caches();
  return copy_of(quotient);
}

fft_number transformed_shifted(const bigint& value, std::int64_t bits) {
  bigint_temp_scope temps;
  bigint& shifted = temps.push_copy(value, bits / kLimbBits + 1);
  bigint_shift_left(bits, shifted);
  return transformed(shifted);
}

/// `set_up_transform(m)` makes the setup for products of m bits.
int set_up_generic(const bigint& modulus, auto set_up_transform) try {
  // Copied first: it may be a temporary of the setup that this one replaces.
  bigint_ptr copy = copy_of(modulus);
  const std::int64_t bits = bigint_bit_length(*copy), precision = 2 * bits + kGuardBits;
  // The division needs as much memory as the whole test, so it is over before any FFT number exists.
  const bigint_ptr reciprocal = reciprocal_of(*copy, precision);
  if (const int error = set_up_transform(product_bits(bits))) return error;

  fft_generic_modulus_fft = transformed(*copy);
  fft_generic_recip_fft = transformed_shifted(*reciprocal, fft_n - precision);
  fft_generic_modulus = std::move(copy);
  fft_generic_zero_words =
      static_cast<std::uint32_t>(std::max(0.0, static_cast<double>(bits - kGuardBits) / fft_bits_per_word));
  fft_generic = true;
  gNumberText = "A " + std::to_string(bits) + "-bit number";
  return 0;
} catch (const std::bad_alloc&) {
  fft_teardown();
  return FFT_RESULT_NO_MEMORY;
}

}  // namespace

fft_choice fft_select_generic_entry(std::int64_t modulus_bits, std::uint32_t forced_len) {
  return select_product_entry(product_bits(modulus_bits), forced_len);
}

int fft_setup_product(std::int64_t m, std::uint32_t forced_len) {
  const fft_choice choice = select_product_entry(m, forced_len);
  return choice.error != 0 ? choice.error : set_up_product(*choice.entry, static_cast<std::uint32_t>(m));
}

int fft_setup_generic_entry(const fft_table_entry& entry, const bigint& modulus) {
  return set_up_generic(modulus,
                        [&](std::int64_t m) { return set_up_product(entry, static_cast<std::uint32_t>(m)); });
}

int fft_setup_generic(const bigint& modulus, std::uint32_t forced_len) {
  const std::int64_t bits = bigint_bit_length(modulus);
  if (modulus.is_negative() || bits < 2) return FFT_RESULT_BAD_NUMBER;
  // A number that fits no transform is refused before the long division.
  if (const int error = fft_select_generic_entry(bits, forced_len).error) return error;
  return set_up_generic(modulus, [=](std::int64_t m) { return fft_setup_product(m, forced_len); });
}

}  // namespace vok
