// The frame of the two-pass normalisers: one call for each column group, while it is in the cache.
//
// A group is a few lines of every row. Each row has eight chains, whose carries wait in a line of
// `carry_array` from one group to the next. The geometry is read at run time, so that the same routines
// serve every length, in place or in the scratch area.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fftsse2/normalise/final_carry.h"
#include "fftsse2/normalise/layout.h"
#include "fftsse2/normalise/two_pass.h"
#include "fftsse2/normalise/word_step.h"
#include "fftsse2/variant.h"

namespace vok::sse2::group {

using namespace layout;

inline constexpr int kMostLines = 8;

inline constexpr int kHalvedBits = FFT_CLASS_HALVED0 | FFT_CLASS_HALVED1;

/// A position's weights with either lane's halved or not, which saves each word two products. They are spaced
/// so that the two class bits are their byte offset.
class WeightVariants {
 public:
  void expand(Weights weights) {
#pragma GCC unroll 4
    for (int bits = 0; bits <= kHalvedBits; bits += FFT_CLASS_HALVED0)
      variants_[bits / sizeof(Weights)] = {weights.inverse * class_unweight_factors[bits],
                                           weights.forward * class_reweight_factors[bits]};
  }
  const Weights& operator[](std::uint8_t class_byte) const {
    return *reinterpret_cast<const Weights*>(reinterpret_cast<const char*>(variants_) +
                                             (class_byte & kHalvedBits));
  }

 private:
  Weights variants_[256 / sizeof(Weights)];
};
alignas(64) inline WeightVariants norm_group_weights[kMostLines];

/// The sizes and weights of a group's words, a row at a time.
class IrrationalWords {
 public:
  /// Takes the group's weights and classes off the running pointers.
  IrrationalWords(int lines, int rows) {
    const auto* along = reinterpret_cast<const Weights*>(fft_norm_weight_ptr);
    for (int line = 0; line < lines; ++line) norm_group_weights[line].expand(along[line]);
    fft_norm_weight_ptr = reinterpret_cast<const double*>(along + lines);
    fft_norm_class_ptr += sizeof(LineClasses) * lines * rows;
  }

  struct Slot {
    Width<Pair> width;
    Pair inverse_weight, weight;
    Pair weighted(Pair digits) const { return digits * weight; }
  };

  Slot at(int line, int slot) const {
    const std::uint8_t class_byte = classes_[line][slot];
    const Weights& along = norm_group_weights[line][class_byte];
    return {width_of(class_byte), along.inverse * inverse_[slot],
            along.forward * (*row_weights_)[slot].forward};
  }

  const LineWeights* next_row_weights() const { return row_weights_ + 1; }
  void next_row(int lines) {
    inverse_ = inverses(*++row_weights_);
    classes_ += lines;
  }

 private:
  static Line inverses(const LineWeights& row) {
    return {row[0].inverse, row[1].inverse, row[2].inverse, row[3].inverse};
  }

  const LineClasses* classes_ = reinterpret_cast<const LineClasses*>(fft_norm_class_ptr);
  const LineWeights* row_weights_ =
      reinterpret_cast<const LineWeights*>(fft_table_ptrs.twopass_norm_group_table);
  /// Loads limit the speed, and the registers have room for this half of the row's weights.
  Line inverse_ = inverses(*row_weights_);
};

/// The same where all words are alike.
class RationalWords {
 public:
  RationalWords(int /*lines*/, int /*rows*/) {}

  struct Slot {
    Width<Pair> width;
    Pair inverse_weight;
    Pair weighted(Pair digits) const { return digits; }
  };

  Slot at(int /*line*/, int /*slot*/) const { return every_slot_; }

  const LineWeights* next_row_weights() const { return row_weights_ + 1; }
  void next_row(int /*lines*/) {}

 private:
  const Slot every_slot_{width_of(0), load(fft_norm_weight_ptr)};
  const LineWeights* row_weights_ =
      reinterpret_cast<const LineWeights*>(fft_table_ptrs.twopass_norm_group_table);
};

template <Variant kVariant, class Words>
void normalise_row(WordStep<kVariant>& step, const Words& words, Line* row, int lines, Line& row_carries) {
  Line carries = row_carries;
  for (int line = 0; line < lines; ++line) {
#pragma GCC unroll 4
    for (int slot = 0; slot < kSlots; ++slot) {
      const auto word = words.at(line, slot);
      step.tally.sum += row[line][slot];  // the registers have no room for a whole line
      const Pair digits = step(row[line][slot], word.inverse_weight, word.width, carries[slot]);
      row[line][slot] = has(kVariant, kGeneric) && slot >= kUpperSlot ? Pair{} : word.weighted(digits);
    }
  }
  row_carries = carries;
}

/// The upper slots have no carries, and their places keep the pending high parts of the lower, biased.
template <Variant kVariant, class Words>
void normalise_row(ZeroPaddedStep<kVariant>& step, const Words& words, Line* row, int lines,
                   Line& row_carries) {
  Pair carries[] = {row_carries[0], row_carries[1]};
  Pair pending[] = {row_carries[2] - kBias, row_carries[3] - kBias};
  for (int line = 0; line < lines; ++line) {
    step.tally.count(row[line]);
#pragma GCC unroll 2
    for (int slot = 0; slot < kUpperSlot; ++slot) {
      const auto word = words.at(line, slot);
      Pair &lower = row[line][slot], &upper = row[line][kUpperSlot + slot];
      lower =
          word.weighted(step(lower, upper, word.inverse_weight, word.width, carries[slot], pending[slot]));
      upper = Pair{};
    }
  }
  row_carries = {carries[0], carries[1], pending[0] + kBias, pending[1] + kBias};
}

template <Variant kVariant, class Hints, class Step>
Tally normalise_rows(Step step, Line* row) {
  const int lines = pass1_group_lines, rows = loop_count_r12;
  const std::ptrdiff_t row_stride = lines + in_lines(norm_group_advance), pad = in_lines(norm_chunk_pad);
  Line* const carries = lines_of(fft_table_ptrs.carry_array);
  std::conditional_t<has(kVariant, kRational), RationalWords, IrrationalWords> words(lines, rows);
  for (int r = 0;;) {
    Hints::line_pair(address_of(words.next_row_weights()));
    Hints::prefetch_line(address_of(row + 1));
    normalise_row(step, words, row, lines, carries[r]);
    if (++r == rows) return step.tally;
    row += row_stride + (r % kRowsBetweenPads == 0 ? pad : 0);
    words.next_row(lines);
  }
}

/// Takes the coefficients that the cyclic transform wrapped around out of words 0 to 6, if the group has any
/// of those. The eighth, a zero, lets every group take a whole number of them.
inline void remove_wrapped_products(Line* first_row, Tally& tally) {
  if (zero_pad_products_ptr == zero_pad_products.data() + zero_pad_products.size()) return;
  for (int line = 0; line < pass1_group_lines; ++line) {
    const Pair wrapped{*zero_pad_products_ptr++ * xmm_constant_pairs.unscale[0], 0};
    first_row[line][0] -= wrapped;
    tally.sum += wrapped;
  }
}

/// The top words must have their share of the top carry before their group is transformed again.
inline void split_last_carry(double* last_group) {
  Pair& last = lines_of(fft_table_ptrs.carry_array)[loop_count_r12 - 1][kSlots - 1];
  last[1] = split_top_carry<TwoPassNumber::kTopWords>(last[1], last_group,
                                                      fft_wrap_constants.fft_high_word_scratch_offsets);
}

template <Variant kVariant, class Hints>
[[gnu::flatten]] void normalise() {
  const auto [data, counter] = group_in_hand;
  Tally tally{sum_out_lanes, max_err_lanes};
  if constexpr (has(kVariant, kZpad)) {
    if (has(kVariant, kMulconst)) twopass_carry_work.multiplied = true;
    remove_wrapped_products(lines_of(data), tally);
    tally = normalise_rows<kVariant, Hints>(ZeroPaddedStep<kVariant>{tally}, lines_of(data));
  } else {
    if (has(kVariant, kGeneric))
      twopass_carry_work.upper_half_cleared = true;
    else if (counter == fft_addin_block)
      apply_addin(data, tally);
    tally = normalise_rows<kVariant, Hints>(WordStep<kVariant>{tally}, lines_of(data));
    if (counter == FFT_LAST_GROUP) split_last_carry(data);
  }
  sum_out_lanes = tally.sum;
  max_err_lanes = tally.error;
}

}  // namespace vok::sse2::group
