/*
 * Adds, subtracts and copies whole numbers line by line, and in the `_norm` routines also turns
 * the results back into digits by passing carries along. Each routine pairs a source, a callable
 * that gives the words for a line, with a loop that decides which lines are visited and in what
 * order. Plain loops treat every line alone. Carry loops run several chains side by side, then add
 * the carry that leaves each chain to the words where the next one began, and wrap the top one
 * round to the bottom. Operands and results are found through `fft_operand1`, `fft_operand2`,
 * `fft_dest` and `fft_dest2`, not passed in.
 */
#include "fftsse2/normalise/arithmetic.h"

#include <functional>

#include "fftsse2/normalise/layout.h"

namespace vok::sse2 {
namespace {

using namespace layout;

/// Where a number's lines are, between its padding.
struct Extent {
  int rows, chunks, chunk_lines;
  // Counted in lines, not bytes, like every offset handed to a visitor.
  std::ptrdiff_t row_stride;

  // A single run without gaps. Row and chunk are both 0 here, so a stride of 0 is never felt.
  static Extent one_pass() { return {1, 1, loop_count_r12, 0}; }
  static Extent two_pass() {
    return {loop_count_r12, pass2_chunks_per_block, kChunkLines, in_lines(pass2_block_stride)};
  }

  template <class Visit>
  void for_each_line(Visit visit) const {
    for (int row = 0; row < rows; ++row)
      for (int chunk = 0; chunk < chunks; ++chunk) {
        // The start is worked out afresh for each chunk, because padding may lie between chunks;
        // inside a chunk the lines are contiguous.
        const std::ptrdiff_t first = row * row_stride + padded(chunk * kChunkLines);
        for (std::ptrdiff_t line = first; line < first + chunk_lines; ++line) visit(line);
      }
  }
};

template <class Operation>
Line combine(const Line& a, const Line& b) {
  constexpr Operation op;
  return {op(a[0], b[0]), op(a[1], b[1]), op(a[2], b[2]), op(a[3], b[3])};
}

// A source gives the words that belong in each line of a result.

template <class Operation>
auto combined_operands() {
  // The order matters to `differences`: it gives operand 2 less operand 1, whereas
  // `add_and_subtract` forms operand 1 less operand 2.
  return [a = lines_of(fft_operand2), b = lines_of(fft_operand1)](std::ptrdiff_t line) {
    return combine<Operation>(a[line], b[line]);
  };
}
auto sums() { return combined_operands<std::plus<>>(); }
auto differences() { return combined_operands<std::minus<>>(); }
auto words_of(fft_number x) {
  return [lines = lines_of(x)](std::ptrdiff_t line) { return lines[line]; };
}

/// The words of a lane grow with the line, so each lane's low words are those of its first lines.
auto high_words_of(fft_number x) {
  return [lines = lines_of(x), bounds = fft_copy_offsets](std::ptrdiff_t line) {
    Line words = lines[line];
#pragma GCC unroll 2
    // Slots from `kUpperSlot` on hold the upper half of the number, so they are copied unchanged.
    for (int slot = 0; slot < kUpperSlot; ++slot) {
      if (line < in_lines(bounds[2 * slot + 1]))
        words[slot] = Pair{};
      else if (line < in_lines(bounds[2 * slot]))
        words[slot] = Pair{0, words[slot][1]};
    }
    return words;
  };
}

template <class Source>
[[gnu::flatten]] void store_all(Extent extent, Source source) {
  extent.for_each_line(
      [source, dest = lines_of(fft_dest)](std::ptrdiff_t line) { dest[line] = source(line); });
}

void add_and_subtract(Extent extent) {
  const Line *first = lines_of(fft_operand1), *second = lines_of(fft_operand2);
  Line *sum = lines_of(fft_dest), *difference = lines_of(fft_dest2);
  extent.for_each_line([=](std::ptrdiff_t line) {
    // Both lines are copied before either result is stored, so a result may take the place of an
    // operand.
    const Line a = first[line], b = second[line];
    sum[line] = combine<std::plus<>>(a, b);
    difference[line] = combine<std::minus<>>(a, b);
  });
}

// The passes of carries. A sum of a few numbers has small carries, so one word can take a chain's last.

/// Normalises `value`, which is weighted like the words, into them.
template <bool kRational>
void carry_into(const Word<Pair>& words, Pair value, Width<Pair> rational_width, Pair& carry) {
  // Rational words carry no weight and share one width. Otherwise the weight is taken off first,
  // since digits and carries are unweighted, and `set` stores the digit in the form the word
  // needs.
  if constexpr (kRational) {
    carry += value;
    *words.stored = take_digit(carry, rational_width);
  } else {
    carry += value * words.inverse_weight;
    words.set(take_digit(carry, words.width));
  }
}

/// Lane 0's chain has ended where lane 1's began, and lane 1's goes on in lane 0.
void join_lanes(Pair& carry, const Word<Pair>& first_words) {
  // Carries are kept with `kBias` added, which must come off before one joins a word. Say lane 0
  // ends with a carry of 3 and lane 1 with 5: lane 1 of the first words gains 3, lane 0 goes on
  // with 5, and lane 1 starts again from a carry of nothing.
  first_words.add(Pair{0, carry[0] - kBias});
  carry = Pair{carry[1], kBias};
}

template <bool kRational, class Source>
[[gnu::flatten]] void carry_one_pass(fft_number dest, Source source) {
  const OnePassNumber number{lines_of(dest)};
  const Width<Pair> rational_width = width_of(0);
  Pair lower = kNoCarry, upper = kNoCarry;
  // A source may read `dest` itself: a line is copied before its words are stored, and the later
  // additions touch only words already done.
  for_each_section(number.sections, [&](int first, int count) {
    for (int line = first; line < first + count; ++line) {
      const Line values = source(line);
#pragma GCC unroll 4
      // Neighbouring slots of one half are consecutive words, so they share a carry and must be
      // taken in ascending order.
      for (int slot = 0; slot < kSlots; ++slot)
        carry_into<kRational>(number.words(line, slot), values[slot], rational_width,
                              slot < kUpperSlot ? lower : upper);
    }
    join_lanes(lower, number.words(first, 0));
    join_lanes(upper, number.words(first, kUpperSlot));
  });
  // After the last join, lane 0 holds what left each half. The upper half's carry wraps round to
  // the bottom of the number, and the lower half's enters the first word of the upper half.
  lane_of(number.words(0, 0), 0).add(number.wrap_top_carry(upper[0]) - kBias);
  lane_of(number.words(0, kUpperSlot), 0).add(lower[0] - kBias);
}

/// Goes along a row in memory order, and so across the groups by which the class bytes are arranged.
template <bool kRational, class Source>
void carry_along_row(const TwoPassNumber& number, int row, Source source, const std::uint8_t*& classes,
                     Line& carries) {
  // `classes` is a reference and moves on through the whole number, so rows must be taken in order
  // and none skipped.
  const int lines = pass1_group_lines, positions = pass2_chunks_per_block * kChunkLines;
  const Width<Pair> rational_width = width_of(0);
  for (int group = 0; group < positions; group += lines, classes += twopass_add_row_step) {
    std::ptrdiff_t line = row * number.row_stride + padded(group);
    for (int position = group; position < group + lines; ++position, ++line, classes += kSlots) {
      const Line values = source(line);
#pragma GCC unroll 4
      for (int slot = 0; slot < kSlots; ++slot)
        carry_into<kRational>(number.words(line, row, position, slot, classes[slot]), values[slot],
                              rational_width, carries[slot]);
    }
  }
  // The step between groups has been added after the last group too; this one comes on top of it
  // to reach the next row's bytes.
  classes += twopass_add_wrap_step;
}

template <bool kRational, class Source>
[[gnu::flatten]] void carry_two_pass(fft_number dest, Source source) {
  const TwoPassNumber number{lines_of(dest)};
  // Takes a carry with its bias still on, and adds it to lane 0 at the start of a row.
  const auto add_to_slot = [&](int row, int slot, double carry) {
    lane_of(number.chains(row, slot)(0), 0).add(carry - kBias);
  };
  const std::uint8_t* classes = fft_table_ptrs.word_class_bytes;
  Line carries = kNoCarries;
  for_each_section(number.sections, [&](int first, int count) {
    for (int row = first; row < first + count; ++row) {
      carry_along_row<kRational>(number, row, source, classes, carries);
#pragma GCC unroll 4
      // Unlike in one pass, each slot has a chain of its own along the row. Lane 0's carry returns
      // to lane 1 at the start of this row, and lane 1's goes on into the next row.
      for (int slot = 0; slot < kSlots; ++slot) join_lanes(carries[slot], number.chains(row, slot)(0));
    }
    // Within a section slot 1 follows slot 0, and slot 3 follows slot 2. For a section of rows 4
    // to 7, what leaves slot 0 after row 7 enters slot 1 at row 4.
    add_to_slot(first, 1, carries[0][0]);
    add_to_slot(first, 3, carries[2][0]);
    // What leaves slots 1 and 3 goes on in slots 0 and 2 of the next section; the other two chains
    // start afresh.
    carries = {carries[1], kNoCarry, carries[3], kNoCarry};
  });
  // The rotation above has moved slot 3's carry, the top of the number, to `kUpperSlot`, and the
  // lower half's to slot 0.
  const double top = split_top_carry<TwoPassNumber::kTopWords>(carries[kUpperSlot][0], dest,
                                                               fft_wrap_constants.fft_high_word_offsets);
  add_to_slot(0, 0, wrap_around(top));
  add_to_slot(0, kUpperSlot, carries[0][0]);
}

template <class Source>
void normalise_one_pass(fft_number dest, Source source) {
  // Chosen once per call, so that the loop over the words has no such branch.
  fft_rational ? carry_one_pass<true>(dest, source) : carry_one_pass<false>(dest, source);
}

template <class Source>
void normalise_two_pass(fft_number dest, Source source) {
  fft_rational ? carry_two_pass<true>(dest, source) : carry_two_pass<false>(dest, source);
}

}  // namespace

void sse2_onepass_add() { store_all(Extent::one_pass(), sums()); }
void sse2_onepass_sub() { store_all(Extent::one_pass(), differences()); }
void sse2_onepass_addsub() { add_and_subtract(Extent::one_pass()); }
void sse2_onepass_add_norm() { normalise_one_pass(fft_dest, sums()); }
void sse2_onepass_sub_norm() { normalise_one_pass(fft_dest, differences()); }
void sse2_onepass_addsub_norm() {
  sse2_onepass_addsub();
  // The operands are read only in the step before, so both raw results exist before either is
  // normalised in place.
  for (fft_number result : {fft_dest, fft_dest2}) normalise_one_pass(result, words_of(result));
}
void sse2_onepass_copy_zero_low() { store_all(Extent::one_pass(), high_words_of(fft_operand1)); }

void sse2_twopass_add() { store_all(Extent::two_pass(), sums()); }
void sse2_twopass_sub() { store_all(Extent::two_pass(), differences()); }
void sse2_twopass_addsub() { add_and_subtract(Extent::two_pass()); }
void sse2_twopass_add_norm() { normalise_two_pass(fft_dest, sums()); }
void sse2_twopass_sub_norm() { normalise_two_pass(fft_dest, differences()); }
void sse2_twopass_addsub_norm() {
  sse2_twopass_addsub();
  for (fft_number result : {fft_dest, fft_dest2}) normalise_two_pass(result, words_of(result));
}
void sse2_twopass_copy_zero_low() { store_all(Extent::two_pass(), high_words_of(fft_operand1)); }

}  // namespace vok::sse2
