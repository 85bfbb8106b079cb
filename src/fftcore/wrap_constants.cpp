// The constants with which a normaliser divides the part of a product above 2^n by k.
//
// Modulo k * 2^n + c, a top part T = q * k + r stands for r * 2^n - q * c. The division runs in floating
// point, so k is cut into pieces whose products with a digit of q are exact.
#include <cmath>

#include "fftcore/entry_params.h"
#include "fftcore/layout.h"
#include "fftcore/setup_state.h"
#include "fftcore/weights.h"

namespace vok {
namespace {

double word_base(std::uint32_t i) { return std::ldexp(1, fft_word_bits(i)); }

struct Quotient {
  double whole, rest;
};
Quotient divide(double x, double power_of_two) {
  const double whole = std::floor(x / power_of_two);
  return {whole, x - whole * power_of_two};
}

void locate_three_words_below(std::uint32_t end, fft_wrap_record& wrap) {
  for (std::uint32_t i = 0; i < 3; ++i) {
    wrap.fft_high_word_offsets[i] = static_cast<std::int32_t>(fft_word_offset(fft_length, end - 1 - i));
    wrap.fft_high_word_scratch_offsets[i] = fft_position_in_group(end - 1 - i).offset;
  }
}

/// Without zero padding T is the carry out of the top word, and r goes back into the top words.
void prepare_top_carry(fft_wrap_record& wrap) {
  const int k_bits = fft_k_bits(fft_k);
  const std::uint32_t top = fft_length - 1;
  wrap.fft_inv_k = 1 / fft_k;
  wrap.fft_k_low = divide(fft_k, std::ldexp(1, k_bits / 2)).rest;
  wrap.fft_k_high = fft_k - wrap.fft_k_low;
  wrap.fft_k_pow = std::ldexp(1, k_bits);
  wrap.fft_top_word_ratio = word_base(top) / wrap.fft_k_pow;
  locate_three_words_below(fft_length, wrap);

  wrap.fft_wrap_top[0] = fft_word_weight_exact(top);
  if (fft_current_entry->two_pass()) {
    wrap.fft_wrap_top[1] = fft_word_weight_exact(top - 1) * word_base(top - 1);
  } else {
    wrap.fft_wrap_top[1] = word_base(top - 1);
    wrap.fft_wrap_top[2] = fft_word_weight_exact(top - 1);
    wrap.fft_wrap_top[3] = fft_word_weight_exact(top - 2) * word_base(top - 2);
  }
}

/// With zero padding T is seven words long, and is divided word by word.
void prepare_long_division(fft_wrap_record& wrap) {
  locate_three_words_below(fft_length / 2, wrap);
  auto& base = wrap.fft_zpad_pow;
  for (int i = 0; i < 6; ++i) base[i] = word_base(i);

  // The top piece of k may be up to three bits longer than a word.
  const int k_bits = fft_k_bits(fft_k) - 3;
  if (k_bits <= fft_bits_per_word_int) {
    wrap.fft_zero_pad_mode = 1;
    wrap.fft_zpad_low[0] = fft_k;
    wrap.fft_zpad_inv[0] = 1 / fft_k;
  } else if (k_bits <= 2 * fft_bits_per_word_int) {
    wrap.fft_zero_pad_mode = 2;
    for (int i = 0; i < 6; ++i) {
      const auto [high, low] = divide(fft_k, base[i]);
      wrap.fft_zpad_high[i] = high;
      wrap.fft_zpad_low[i] = low;
      wrap.fft_zpad_inv[i] = base[i] / fft_k;
    }
  } else {
    wrap.fft_zero_pad_mode = 3;
    for (int i = 0; i < 5; ++i) {
      const auto [high, rest] = divide(fft_k, base[i] * base[i + 1]);
      const auto [middle, low] = divide(rest, base[i]);
      wrap.fft_zpad_high[i + 1] = high;
      wrap.fft_zpad_mid[i] = middle;
      wrap.fft_zpad_low[i + 1] = low;
      wrap.fft_zpad_inv[i + 1] = base[i] / fft_k;
    }
    // The first digit of q is estimated from the top word alone, which lies two words above it.
    wrap.fft_zpad_inv[5] *= base[5];
  }
}

}  // namespace

void fft_compute_wrap_constants() {
  fft_wrap_record& wrap = fft_wrap_constants;
  wrap.fft_k_split_active = !fft_zero_padded && fft_k > 1;
  wrap.fft_wrap_active = !fft_zero_padded && (fft_k > 1 || std::fabs(fft_c) != 1);
  if (wrap.fft_k_split_active) prepare_top_carry(wrap);
  if (fft_zero_padded) prepare_long_division(wrap);
}

}  // namespace vok
