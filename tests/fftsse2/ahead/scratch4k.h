// Where the scratch routines with rows of 4096 doubles touch and prefetch the next column group.
//
// One group of the inverse pass that runs its forward levels too, 40-row minus member with 4 lines (line
// pairs 0, 1):
//
//   inverse: I2 to I4 as residue passes mod 2     forward: F1 to F3 as residue passes mod 4
//     block u = 0: touch rows 0-9 at its start,     block u = 0: touch rows 20-24, then pair 0 of them
//       then, with line pair 0's work, pair 0 of      with line pair 0's work, pair 1 with line pair 1's
//       rows 0-9; with line pair 1's work, pair 1   block u = 1, 2, 3: rows 25-29, 30-34, 35-39
//     block u = 1: rows 10-19 likewise
//   F4, the fused scatter, row set j = 1 to 9 (block j), while it writes line i (step i) of rows 4j to 4j +
//   3:
//     i = 2p: pair p of rows 4j, 4j + 1;  i = 2p + 1: pair p of rows 4j + 2, 4j + 3;  row set 0: nothing
//
// A prefetch expectation names one line pair of the next group in each of its rows: one prefetcht1, or two
// prefetchw in the 3DNow members. A touch reads the current group's last line pair. Within a level, `block`
// is the unit that one look-ahead iteration is: the residue u of a residue pass, the row set (in the level's
// ascending order of base rows, those without look-ahead counted too) of a level that runs row set by row
// set, the step of a loop of the plus members (its kind's row sets taken in equal steps, numbered on across
// the level's kinds). `step` is the part of that iteration that works on line pair p (p = 0 to lines / 2 -
// 1), and in the scatter the line that it writes.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch4k {

/// One look-ahead loop: iteration n is block `first_block` + n of `level` and walks `size` rows from
/// `first_row` + n * `size`.
struct Loop {
  Pass pass;
  int level;  // a loop over several levels: the first of them
  int first_block, first_row, size, count;
  const char* note;
};

inline std::vector<Member> members() {
  const auto m = [](const char* routine, bool minus, int rows, int lines) {
    return Member{routine, minus, rows, lines, true};
  };
  return {
      m("fft_sse2_minus_163840_p10_l4", true, 40, 4),
      m("fft_sse2_minus_196608_p10_l8_c256", true, 48, 8),
      m("fft_sse2_minus_196608_p10_l2", true, 48, 2),
      m("fft_sse2_plus_196608_p10_l2", false, 48, 2),
      m("fft_sse2_minus_229376_p10_l8_c256", true, 56, 8),
      m("fft_sse2_minus_229376_p10_l4", true, 56, 4),
      m("fft_sse2_minus_262144_p10_l8_c256", true, 64, 8),
      m("fft_sse2_minus_262144_p10_l4", true, 64, 4),
      m("fft_sse2_plus_262144_p10_l8_c256", false, 64, 8),
      m("fft_sse2_plus_262144_p10_l4", false, 64, 4),
      m("fft_sse2_minus_327680_p10_l8_c256", true, 80, 8),
      m("fft_sse2_minus_327680_p10_l2", true, 80, 2),
      m("fft_sse2_minus_393216_p10_l8_c256", true, 96, 8),
      m("fft_sse2_minus_393216_p10_l4", true, 96, 4),
      m("fft_sse2_plus_393216_p10_l8_c512", false, 96, 8),
      m("fft_sse2_plus_393216_p10_l4", false, 96, 4),
      m("fft_sse2_minus_458752_p10_l8_c512", true, 112, 8),
      m("fft_sse2_minus_458752_p10_l4", true, 112, 4),
      m("fft_sse2_minus_524288_p10_l8_c512", true, 128, 8),
      m("fft_sse2_minus_524288_p10_l4", true, 128, 4),
      m("fft_sse2_plus_524288_p10_l8_c512", false, 128, 8),
      m("fft_sse2_plus_524288_p10_l4", false, 128, 4),
      // Its rows follow one another without a gap, and it touches and prefetches nothing in pass 1.
      {"fft_sse2_minus_786432_p10_l2", true, 192, 2, false},
      // The 3DNow members run the loops of the members of their rows and sign, whatever their lines.
      m("fft_sse2_minus_163840_p10_l4_3dn", true, 40, 4),
      m("fft_sse2_minus_196608_p10_l4_3dn", true, 48, 4),
      m("fft_sse2_plus_196608_p10_l4_3dn", false, 48, 4),
      m("fft_sse2_minus_229376_p10_l4_3dn", true, 56, 4),
      m("fft_sse2_minus_262144_p10_l4_3dn", true, 64, 4),
      m("fft_sse2_plus_262144_p10_l2_3dn", false, 64, 2),
      m("fft_sse2_minus_327680_p10_l2_3dn", true, 80, 2),
      m("fft_sse2_minus_393216_p10_l2_3dn", true, 96, 2),
      m("fft_sse2_plus_393216_p10_l2_3dn", false, 96, 2),
      m("fft_sse2_minus_458752_p10_l2_3dn", true, 112, 2),
      m("fft_sse2_minus_524288_p10_l2_3dn", true, 128, 2),
      m("fft_sse2_plus_524288_p10_l2_3dn", false, 128, 2),
  };
}

/// The minus loops of each row count: first row, block size, iterations.
inline std::vector<Loop> minus_loops(int rows) {
  constexpr Pass I = Pass::inverse, F = Pass::forward;
  constexpr const char* kResidue2 = "I2 to I4 as residue passes modulo 2, one iteration per pass";
  constexpr const char* kResidue4 = "F1 to F3 as residue passes modulo 4, one iteration per pass";
  constexpr const char* kResidue8 = "I3 and I4 as residue passes modulo 8, one iteration per pass";
  constexpr const char* kFourRow =
      "I2, one iteration per radix4_twiddle_inverse_fourrow row set (b = 8k + a, k >= 1)";
  switch (rows) {
    case 40:
    case 48:
    case 56:
    case 64:
      return {{I, 2, 0, 0, rows / 4, 2, kResidue2}, {F, 1, 0, rows / 2, rows / 8, 4, kResidue4}};
    // I2's two row sets with real4_even_odd_inverse_fourrow, blocks 0 and 1, carry none here.
    case 80:
      return {{I, 2, 2, 0, 1, 18, kFourRow}, {I, 3, 0, 18, 3, 8, kResidue8}, {F, 1, 0, 40, 10, 4, kResidue4}};
    case 96:
      return {{I, 2, 2, 0, 1, 22, kFourRow}, {I, 3, 0, 22, 3, 8, kResidue8}, {F, 1, 0, 44, 13, 4, kResidue4}};
    // The second inverse loop starts 4 rows back, so rows 22 to 25 are walked twice.
    case 112:
      return {{I, 2, 2, 0, 1, 26, kFourRow}, {I, 3, 0, 22, 5, 8, kResidue8}, {F, 1, 0, 56, 14, 4, kResidue4}};
    case 128:
      return {{I, 2, 0, 0, 1, 2, "I2, one iteration per real4_even_odd_inverse_fourrow row set"},
              {I, 2, 2, 2, 1, 30, kFourRow},
              {I, 3, 0, 32, 4, 8, kResidue8},
              {F, 1, 0, 64, 16, 4, kResidue4}};
  }
  throw std::invalid_argument("no minus look-ahead loops for " + std::to_string(rows) + " rows");
}

/// The plus loops of each row count: one row per step, each loop one kind of one level.
inline std::vector<Loop> plus_loops(int rows) {
  constexpr Pass I = Pass::inverse, F = Pass::forward;
  const auto loop = [](Pass pass, int level, int first_block, int first, int last) {
    return Loop{pass,
                level,
                first_block,
                first,
                1,
                last - first + 1,
                "one kind of one level, its row sets in equal steps"};
  };
  switch (rows) {
    case 48:
      return {loop(I, 2, 0, 0, 11),  loop(I, 3, 0, 12, 17), loop(I, 4, 0, 18, 25), loop(F, 1, 0, 26, 29),
              loop(F, 2, 0, 30, 31), loop(F, 2, 2, 32, 35), loop(F, 3, 0, 36, 47)};
    case 64:
      return {loop(I, 2, 0, 0, 15),  loop(I, 3, 0, 16, 23), loop(I, 4, 0, 24, 31),
              loop(F, 1, 0, 32, 39), loop(F, 2, 0, 40, 47), loop(F, 3, 0, 48, 63)};
    case 96:
      return {loop(I, 2, 0, 0, 11),  loop(I, 3, 0, 12, 23), loop(I, 4, 0, 24, 55), loop(F, 1, 0, 56, 71),
              loop(F, 2, 0, 72, 75), loop(F, 2, 4, 76, 83), loop(F, 3, 0, 84, 95)};
    case 128:
      return {loop(I, 2, 0, 0, 15),  loop(I, 3, 0, 16, 31),  loop(I, 4, 0, 32, 63),
              loop(F, 1, 0, 64, 95), loop(F, 2, 0, 96, 111), loop(F, 3, 0, 112, 127)};
  }
  throw std::invalid_argument("no plus look-ahead loops for " + std::to_string(rows) + " rows");
}

inline std::vector<Loop> loops(const Member& member) {
  return member.minus ? minus_loops(member.rows) : plus_loops(member.rows);
}

/// The fused scatter is the fourth forward level of every member that looks ahead.
inline constexpr int kScatterLevel = 4;

inline std::vector<Expect> expected(const Member& member) {
  if (!member.looks_ahead) return {};
  std::vector<Expect> out;
  const int pairs = member.lines / 2;
  for (const Loop& loop : loops(member)) {
    for (int n = 0; n < loop.count; ++n) {
      const int block = loop.first_block + n, first = loop.first_row + n * loop.size, end = first + loop.size;
      out.push_back({loop.pass, loop.level, block, 0, Moment::start, Hint::touch, first, end, 1, loop.note});
      // Each prefetch falls in its part of the iteration; its place among that part's arithmetic is free.
      for (int p = 0; p < pairs; ++p)
        out.push_back(
            {loop.pass, loop.level, block, p, Moment::free, Hint::prefetch, first, end, 1, loop.note});
    }
  }
  // Where among the loads and stores of the line the scatter issues its prefetches is free.
  for (int j = member.minus ? 1 : 0; j < member.rows / 4; ++j) {
    for (int line = 0; line < member.lines; ++line) {
      const int first = 4 * j + 2 * (line % 2);
      out.push_back({Pass::forward, kScatterLevel, j, line, Moment::free, Hint::prefetch, first, first + 2, 1,
                     "with each line that the fused scatter writes, line pair line / 2 of two of its rows"});
    }
  }
  return out;
}

}  // namespace vok::test::ahead::scratch4k
