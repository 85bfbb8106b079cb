// A zero-padded number's seven middle words, and which of their products wrap around.
//
// Such a number ends four words into its upper half, so a product reaches seven words beyond the length. The
// cyclic transform adds those to words 0 to 6. They depend only on the words len/2 - 3 to len/2 + 3 of each
// factor, which are therefore saved in the header before the forward transform destroys them.
#pragma once

#include <array>

#include "fftcore/routine_interface.h"

namespace vok::sse2 {

/// The byte offsets of the words len/2 to len/2 + 3.
using UpperWordOffsets = std::array<int, 4>;
inline constexpr UpperWordOffsets kOnePassUpperWords = {32, 48, 96, 112};
inline constexpr UpperWordOffsets kTwoPassUpperWords = {32, 96, 160, 224};

void save_upper_words(fft_number to, const double* from, const UpperWordOffsets& offsets);

/// Saves all seven.
void save_middle_words(fft_number to, const double* from, const UpperWordOffsets& offsets);

/// Fills `zero_pad_products` from the saved words of two numbers.
void form_zero_pad_products(const double* first, const double* second);

}  // namespace vok::sse2
