/*
 * Copies the seven words around the middle of a number into its header, then sums the products of
 * two such sets by the place where they land.
 */
#include "fftsse2/zero_pad.h"

namespace vok::sse2 {

void save_upper_words(fft_number to, const double* from, const UpperWordOffsets& offsets) {
  for (int i = 0; i < 4; ++i) fft_header(to).saved_word(i) = fft_word_at(from, offsets[i]);
}

void save_middle_words(fft_number to, const double* from, const UpperWordOffsets& offsets) {
  save_upper_words(to, from, offsets);
  for (int i = 0; i < 3; ++i)
    fft_header(to).saved_word(-1 - i) = fft_word_at(from, fft_wrap_constants.fft_high_word_offsets[i]);
}

void form_zero_pad_products(const double* first, const double* second) {
  const fft_number_header &a = fft_header(first), &b = fft_header(second);
  for (int j = 0; j < 7; ++j) {
    double sum = 0;
    // No lower test is needed: j >= 0 and i <= 3 keep j - i at -3 or above. For j = 0 all seven i
    // count, for j = 6 only i = 3.
    for (const int i : {0, 1, 2, 3, -1, -2, -3})
      if (j - i <= 3) sum += a.saved_word(i) * b.saved_word(j - i);
    zero_pad_products[j] = sum;
  }
  zero_pad_products_ptr = zero_pad_products.data();
}

}  // namespace vok::sse2
