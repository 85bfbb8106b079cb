// What the two-pass frame calls to turn its outputs into words, and to finish.
#pragma once

#include <cstdint>

#include "fftcore/routine_interface.h"
#include "fftx87/column.h"

namespace vok::x87 {

/// The final carry changes words in this many pairs at the start of every row, and no others.
inline constexpr int kFinalCarryPairs = 8;

/// A normaliser takes no arguments, and finds its work here.
struct ColumnGroup {
  Column rows;  ///< in `fft_dest` or in the scratch area
  std::int32_t pass1_group_counter;
};
inline ColumnGroup group_in_hand;

/// What the normalisers of an operation tell its final carry.
struct CarryWork {
  bool generic, mulconst;
};
inline CarryWork twopass_carry_work;

inline void start_normalising() {
  sum_out_lanes[0] = 0;
  fft_norm_class_ptr = fft_table_ptrs.word_class_bytes;
  fft_norm_weight_ptr = fft_table_ptrs.weight_table;
}

/// The groups must come in ascending order.
inline void normalise_group(const Column& rows, std::int32_t counter) {
  group_in_hand = {rows, counter};
  fft_normalise_routine();
}

/// Moves the carry out of each row into the next one, wraps the last around, and clears `carry_array`.
void x87_twopass_final_carry();

inline void x87_twopass_norm_exit() {
  fft_header(fft_dest).fft_state_word = fft_post_fft_flag;
  fft_header(fft_dest).sum_outputs = sum_out_lanes[0] * x87_constants.output_sum_scale;
}

inline void x87_twopass_fft_only_exit() { fft_header(fft_dest).fft_state_word = FFT_STATE_TRANSFORMED; }

}  // namespace vok::x87
