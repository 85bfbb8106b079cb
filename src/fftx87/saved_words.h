// The words around the middle of a zero-padded number.
//
// Such a number reaches four words into its upper half, so the cyclic product wraps seven coefficients around
// onto words 0 to 6. They depend only on the words len/2 - 3 to len/2 + 3, which are saved in the header
// before the transform destroys them. The normalisers take the seven coefficients out again.
#pragma once

#include <cstdint>

#include "fftcore/operands.h"
#include "fftx87/extended.h"

namespace vok::x87 {

inline constexpr int kSavedReach = 3;
inline constexpr int kWrappedProducts = 2 * kSavedReach + 1;

/// Saves the words len/2 to len/2 + 3 of `words` in the header of `dest`.
inline void save_words_from_middle(fft_number dest, fft_number words) {
  for (int i = 0; i <= kSavedReach; ++i) fft_header(dest).saved_word(i) = as_pairs(words)[i].im;
}

/// Saves the three words below len/2, which lie at these byte offsets from `base`.
inline void save_words_below_middle(fft_number dest, const double* base, const std::int32_t* offsets) {
  for (int i = 0; i < kSavedReach; ++i) fft_header(dest).saved_word(-1 - i) = fft_word_at(base, offsets[i]);
}

inline void save_words_if_zero_padded(const Operands& operands) {
  if (!fft_zero_padded) return;
  save_words_from_middle(operands.dest, operands.source);
  save_words_below_middle(operands.dest, operands.source, fft_wrap_constants.fft_high_word_offsets);
}

/// The coefficients len to len + 6 of the whole product.
inline void form_wrapped_products(const Operands& operands) {
  const fft_number_header& x = fft_header(operands.source);
  const fft_number_header& y = fft_header(operands.factor);
  for (int j = 0; j < kWrappedProducts; ++j) {
    Real sum = 0;
    for (int i = j - kSavedReach; i <= kSavedReach; ++i) sum += Real{x.saved_word(i)} * y.saved_word(j - i);
    zero_pad_products[j] = static_cast<double>(sum);
  }
  zero_pad_products_ptr = zero_pad_products.data();
}

}  // namespace vok::x87
