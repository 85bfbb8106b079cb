// The two SSE2 layouts, as carry chains. A line is 64 bytes: four slots of two lanes. Slots 0 and 1 hold
// the lower half of the words, slots 2 and 3 the same places of the upper half.
//
// One-pass: a section of M lines has two chains in each half, one in each lane. For M = 4:
//
//            slot 0   slot 1
//   line 0   0   8    1   9
//   line 1   2  10    3  11
//   line 2   4  12    5  13
//   line 3   6  14    7  15      the next section goes on with word 16
//
// Two-pass: every lane of every slot is a chain that runs along a row. In a section of 2 rows of L lines,
// the chains start at these words:
//
//            slot 0     slot 1
//   row 0    0    L     4L  5L
//   row 1    2L  3L     6L  7L   the next section goes on with word 8L
//
// Lengths of 5 * 2^j have two sections, those of 7 * 2^j three, all others one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "fftsse2/kernels/line.h"
#include "fftsse2/normalise/chain_joins.h"

namespace vok::sse2::layout {

inline constexpr int kSlots = 4;
inline constexpr int kUpperSlot = 2;  ///< the first of the upper half

inline constexpr Line kNoCarries = {kNoCarry, kNoCarry, kNoCarry, kNoCarry};

using LineClasses = std::array<std::uint8_t, kSlots>;

/// An entry of the weight tables. Those of `weight_table` have the transform's scale in their inverse.
struct Weights {
  Pair inverse, forward;
};
using LineWeights = std::array<Weights, kSlots>;

constexpr std::ptrdiff_t in_lines(std::ptrdiff_t bytes) { return bytes / kLineBytes; }

inline constexpr int kSectionCountBits = 11;

/// Calls visit(first, count) for each section of a list that has 11 bits for each count of lines or rows.
template <class Visit>
void for_each_section(std::uint32_t list, Visit visit) {
  for (int first = 0; list != 0; list >>= kSectionCountBits) {
    const int count = list % (1 << kSectionCountBits);
    visit(first, count);
    first += count;
  }
}

struct OnePassNumber {
  static constexpr int kTopWords = 3;  ///< that take the remainder of the top carry by k

  Line* const lines;
  const std::uint32_t sections = static_cast<std::uint32_t>(loop_count_r13);
  const LineWeights* const weights = reinterpret_cast<const LineWeights*>(fft_table_ptrs.weight_table);
  const LineClasses* const classes = reinterpret_cast<const LineClasses*>(fft_table_ptrs.word_class_bytes);
  const Pair unscale = xmm_constant_pairs.unscale;

  Word<Pair> words(int line, int slot) const {
    const Weights& weight = weights[line][slot];
    return {&lines[line][slot], width_of(classes[line][slot]), weight.inverse * unscale, weight.forward};
  }

  /// The two chains of the half that begins with `slot`, from a line on.
  auto chains(int line, int slot) const {
    return [=, this](int i) { return words(line + i / 2, slot + i % 2); };
  }
  auto chain(int line, int slot, int lane) const {
    return [both = chains(line, slot), lane](int i) { return lane_of(both(i), lane); };
  }

  /// The biased carry into word 0, from that out of the top word.
  double wrap_top_carry(double carry) const {
    double* data = reinterpret_cast<double*>(lines);
    return wrap_around(split_top_carry<kTopWords>(carry, data, fft_wrap_constants.fft_high_word_offsets));
  }
};

/// A word's weight is that of its line's position times that of its chain's start, or half as much when its
/// class says so.
struct TwoPassNumber {
  static constexpr int kTopWords = 2;

  Line* const lines;
  const int rows = loop_count_r12;
  const std::uint32_t sections = loop_count_r16;
  const std::ptrdiff_t row_stride = in_lines(pass2_block_stride);
  const Weights* const line_weights = reinterpret_cast<const Weights*>(fft_table_ptrs.weight_table);
  const LineWeights* const row_weights =
      reinterpret_cast<const LineWeights*>(fft_table_ptrs.twopass_norm_group_table);
  const Pair unscale = xmm_constant_pairs.unscale;

  /// `line` counts the lines of the number with the padding, `position` those of the row without.
  Word<Pair> words(std::ptrdiff_t line, int row, int position, int slot, std::uint8_t class_byte) const {
    const Weights &along = line_weights[position], &start = row_weights[row][slot];
    return {&lines[line][slot], width_of(class_byte),
            along.inverse * unscale * class_unweight_factors[class_byte] * start.inverse,
            along.forward * class_reweight_factors[class_byte] * start.forward};
  }

  /// The two chains of a slot, as far as their first eight words.
  auto chains(int row, int slot) const {
    // The class bytes go by group, row and line, so the even positions may each lie in another group.
    const std::uint8_t* classes = fft_table_ptrs.word_class_bytes + kSlots * pass1_group_lines * row + slot;
    const int word2 = fft_wrap_constants.fft_class_pos_word2, word4 = fft_wrap_constants.fft_class_pos_word4;
    return [=, this](int i) {
      const int place = (i & 1 ? kSlots : 0) + (i & 2 ? word2 : 0) + (i & 4 ? word4 : 0);
      return words(row * row_stride + i, row, i, slot, classes[place]);
    };
  }
};

}  // namespace vok::sse2::layout
