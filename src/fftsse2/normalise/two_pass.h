// What a two-pass transform calls to turn its outputs into words, and to finish.
//
//   start_normalising();
//   for each column group, in ascending order:
//     inverse pass 1;  normalise_group(...);  with the post-FFT flag, forward pass 1 unless the group waits
//   sse2_twopass_final_carry();
//   with the post-FFT flag, forward pass 1 of the waiting groups
//   sse2_twopass_norm_exit();
#pragma once

#include <cstdint>

#include "fftcore/routine_interface.h"

namespace vok::sse2 {

/// The final carry changes words in this many lines at the start of every row, and no others.
inline constexpr int kFinalCarryLines = 8;

/// How many groups at the start of the rows must wait for the final carry before they are transformed.
constexpr int waiting_groups(int lines_per_group) { return kFinalCarryLines / lines_per_group; }

/// The column group in hand. A normaliser takes no arguments, and finds its work here.
struct ColumnGroup {
  double* first_line;    ///< of row 0: in `fft_dest`, or the start of `pass1_scratch`
  std::int32_t counter;  ///< as `fft_group_counter` gives it
};
inline ColumnGroup group_in_hand;

/// Comes between pass 2 and the first group of inverse pass 1.
inline void start_normalising() {
  sum_out_lanes = fft_pair{};
  max_err_lanes = fft_pair{fft_max_roundoff, fft_max_roundoff};
  fft_norm_class_ptr = fft_table_ptrs.word_class_bytes;
  fft_norm_weight_ptr = fft_table_ptrs.weight_table;
}

/// When zero-padded, this also takes `zero_pad_products` out of words 0 to 6: pass 2 has only to form them
/// and to point `zero_pad_products_ptr` at them.
inline void normalise_group(double* first_line, std::int32_t counter) {
  group_in_hand = {first_line, counter};
  fft_normalise_routine();
}

/// Adds the carries out of the last column group to the low words of the rows of `fft_dest`.
void sse2_twopass_final_carry();

/// Ends a product: writes the state word and the sum of the outputs, and publishes the round-off error.
void sse2_twopass_norm_exit();

/// Ends a forward transform.
inline void sse2_twopass_fft_only_exit() { fft_header(fft_dest).fft_state_word = FFT_STATE_TRANSFORMED; }

}  // namespace vok::sse2
