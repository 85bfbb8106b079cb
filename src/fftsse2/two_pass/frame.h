// The order of work in every two-pass routine.
//
//   forward pass 1    unless the source has had it
//   pass 2            forward, product, inverse; a forward transform ends here
//   inverse pass 1    each group is normalised at once; with the post-FFT flag its forward levels follow
//   final carry       changes the first groups of the rows
//   deferred pass     with the post-FFT flag, the forward levels of those groups
//
// In a chain of squarings the number thus goes through the cache twice for each.
// `fft_norm_class_ptr` shows the phase: it is null in the two passes that have forward levels alone.
#pragma once

#include "fftsse2/normalise/two_pass.h"
#include "fftsse2/two_pass/pass1.h"
#include "fftsse2/zero_pad.h"

namespace vok::sse2 {

template <class V>
class Frame {
 public:
  Frame(const Member& member, fft_number dest)
      : member_(member),
        columns_(member, dest),
        dest_(dest),
        zero_padded_(member.sign == Sign::minus && fft_zero_padded) {}

  void forward_pass(fft_number source) const {
    fft_norm_class_ptr = nullptr;
    if (zero_padded_) save_middle_words(dest_, source, kTwoPassUpperWords);
    for (int i = 0; i < member_.groups(); ++i)
      columns_.pass1_forward_levels(group(i), columns_.rows_of(source, group(i)));
  }

  void inverse_pass(bool post_fft) const {
    start_normalising();
    for (int i = 0; i < member_.groups(); ++i) {
      const Group current = group(i);
      const GroupRows words = columns_.words(current);
      double* first_word = reinterpret_cast<double*>(words.first);
      columns_.pass1_inverse_levels(current);
      normalise_group(first_word, fft_group_counter(i, member_.chunks, kChunkLines / member_.lines));
      if (post_fft && i >= waiting_groups(member_.lines)) {
        if (zero_padded_) save_high_words(i, first_word);
        columns_.pass1_forward_levels(current, words);
      } else {
        columns_.put_back(current);
      }
    }
  }

  void deferred_pass() const {
    fft_norm_class_ptr = nullptr;
    if (zero_padded_) save_upper_words(dest_, dest_, kTwoPassUpperWords);
    const int count = waiting_groups(member_.lines);
    // This pass looks ahead as if its groups were a whole row.
    const int from_lone_group = member_.scratch_ahead.past_lone_group ? member_.lines : 0;
    const std::ptrdiff_t from_last = count == 1 ? from_lone_group : to_next_row();
    for (int i = 0; i < count; ++i) {
      const Group waiting{group(i).at, i + 1 < count ? member_.lines : from_last};
      columns_.pass1_forward_levels(waiting, columns_.rows_of(dest_, waiting));
    }
  }

 private:
  /// From the last group of a row to the first of the next.
  std::ptrdiff_t to_next_row() const {
    return member_.lines + kPadLines + fft_prefetch_wrap_offset / kLineBytes;
  }

  Group group(int i) const {
    const std::ptrdiff_t at = padded(i * member_.lines);
    return {at, i + 1 == member_.groups() ? to_next_row() : padded((i + 1) * member_.lines) - at};
  }

  /// The three words below the middle lie in the last three lines of a row, and so in one or two groups.
  void save_high_words(int group, const double* words) const {
    const fft_wrap_record& wrap = fft_wrap_constants;
    for (int i = 0; i < 3; ++i) {
      if (group != member_.groups() - 1 - i / member_.lines) continue;
      fft_header(dest_).saved_word(-1 - i) = member_.storage == Storage::in_place
                                                 ? fft_word_at(dest_, wrap.fft_high_word_offsets[i])
                                                 : fft_word_at(words, wrap.fft_high_word_scratch_offsets[i]);
    }
  }

  const Member& member_;
  const Pass1<V> columns_;
  const fft_number dest_;
  const bool zero_padded_;
};

template <class V>
void run_two_pass(const Member& member, Pass2Routine pass2, fft_operation op) {
  fft_op_code = op;
  Operands numbers = operands_of(op);
  const Frame<V> frame(member, numbers.dest);
  const fft_number_header& source = fft_header(numbers.source);

  if (op != FFT_OP_MULTIPLY_TRANSFORMED && source.fft_state_word == FFT_STATE_WORDS) {
    frame.forward_pass(numbers.source);
    numbers.source = numbers.dest;
  } else if (op == FFT_OP_FFT_ONLY && numbers.source != numbers.dest) {
    // The words are gone from such a source, but a later product needs those that its pass 1 saved.
    std::ranges::copy(source.zero_pad_saved_words, fft_header(numbers.dest).zero_pad_saved_words);
  }
  pass2(numbers);
  if (op == FFT_OP_FFT_ONLY) return sse2_twopass_fft_only_exit();

  const bool post_fft = fft_post_fft_flag != 0;
  frame.inverse_pass(post_fft);
  sse2_twopass_final_carry();
  if (post_fft) frame.deferred_pass();
  sse2_twopass_norm_exit();
}

}  // namespace vok::sse2
