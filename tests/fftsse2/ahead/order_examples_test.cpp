// Short stretches of the order in which scratch members visit the sets of their levels, each worked out by
// hand from the levels of one row count: a residue's sets on its first line pair where levels go together,
// or a few sets of a level that runs on its own. A set is named by its level and by its first row; levels
// count from 1 in the order that the pass runs them, the kinds of one level together (or, where a row count
// numbers each of its steps as a level, step by step). They stand apart from the order tests of each family,
// which build every visit from a rule, so that a rule changed in the code and in its test together still
// fails here.
//
// 192 minus rows of 4096 doubles, forward, residue 1 of 16 on lines 0 and 1:
//
//   F1 (radix 6, rows 64 apart)          sets 1, 17, 33, 49
//   F2 (the real kind, then radix 4)     sets 1, 17, then 65, 81
//   F3 (radix 2, rows 16 apart)          set 1, then 33, 65, 97, 129, 161
//
// and the same sets again on lines 2 and 3, where the group has them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fftsse2/ahead/scratch8k_order.h"

namespace vok::test::ahead {
namespace {

using order::Numbering;
using order::Visit;

/// A set: its level, as the example's numbering counts them, and its first row.
struct At {
  int level, row;
};

/// Sets in a row: `count` sets of one level from `row` on, `stride` rows apart.
struct Run {
  int level, row, count = 1, stride = 0;
};

struct Example {
  const char* routine;
  bool forward;
  Numbering numbering;
  /// Whether the sets are those of one residue on one line pair, or each on every line of the group.
  bool by_line_pairs;
  std::vector<Run> runs;
  const char* what;
};

std::vector<At> sets_of(const Example& example) {
  std::vector<At> sets;
  for (const Run& run : example.runs)
    for (int k = 0; k < run.count; ++k) sets.push_back({run.level, run.row + k * run.stride});
  return sets;
}

/// Each visit of the code, by level and first row.
struct Seen {
  At at;
  int first_line, lines;
};

std::vector<Seen> seen_of(const Example& example) {
  const sse2::Member& member = member_of(entry_named(example.routine));
  const sse2::Plan plan = sse2::make_plan(member.sign, member.rows, sse2::Walk::scratch_columns);
  const std::vector<int> levels =
      order::level_numbers(example.forward ? plan.forward : plan.inverse, example.numbering);
  std::vector<Seen> seen;
  for (const Visit& visit : order::visits_of(example.routine, example.forward))
    seen.push_back({{levels.at(visit.step), visit.row}, visit.first_line, visit.lines});
  return seen;
}

std::string text(const Seen& seen) {
  std::ostringstream out;
  out << "level " << seen.at.level << ", set of row " << seen.at.row << ", lines " << seen.first_line
      << " to " << seen.first_line + seen.lines - 1;
  return out.str();
}

/// The example's sets from its first visit on, on lines 0 and 1 and then 2 and 3, or each on every line.
void expect_example(const Example& example) {
  SCOPED_TRACE(std::string(example.routine) + (example.forward ? ", forward: " : ", inverse: ") +
               example.what);
  const int lines = member_of(entry_named(example.routine)).lines;
  const std::vector<At> sets = sets_of(example);
  const std::vector<Seen> seen = seen_of(example);
  const int width = example.by_line_pairs ? 2 : lines;
  std::size_t first = 0;
  while (first < seen.size() &&
         !(seen[first].at.level == sets[0].level && seen[first].at.row == sets[0].row &&
           seen[first].first_line == 0 && seen[first].lines == width))
    ++first;
  ASSERT_LT(first, seen.size()) << "no visit of " << text({sets[0], 0, width});
  const int rounds = example.by_line_pairs && lines > 2 ? 2 : 1;
  for (int round = 0; round < rounds; ++round)
    for (std::size_t k = 0; k < sets.size(); ++k) {
      const std::size_t i = first + round * sets.size() + k;
      const Seen want{sets[k], 2 * round, width};
      ASSERT_LT(i, seen.size()) << "no visit where " << text(want) << " was due";
      const Seen& got = seen[i];
      ASSERT_TRUE(got.at.level == want.at.level && got.at.row == want.at.row &&
                  got.first_line == want.first_line && got.lines == want.lines)
          << "visit " << i << ": " << text(got) << " where " << text(want) << " was due";
    }
}

const Example kExamples[] = {
    {"fft_sse2_minus_786432_p10_l2",
     true,
     Numbering::each_level,
     true,
     {{1, 1, 4, 16}, {2, 1}, {2, 17}, {2, 65, 2, 16}, {3, 1}, {3, 33, 5, 32}},
     "4096-double rows, 192 rows: F1 to F3 by residues of 16, residue 1"},
    // The plus rows run every level over the whole group. 64 rows: F1, radix 4 with the premultipliers at
    // distance 32, on b = 0 to 31; F2, radix 2 at distance 16, on b = 0 to 15, then 32 to 47.
    {"fft_sse2_plus_262144_p10_l8_c256",
     true,
     Numbering::each_level,
     false,
     {{1, 0, 32, 1}, {2, 0, 16, 1}, {2, 32, 16, 1}},
     "4096-double rows, 64 plus rows: F1 and F2 set by set"},
    // The look-ahead loop of 40 to 64 rows is the inverse residue pass modulo 2 of I2 to I4. 56 rows, u = 1:
    // I2 on the row set 1, then 4k + 1 (k = 1 to 13); I3 on the real row sets 1 and 3, then r = 1 and 3 of
    // the blocks at 8, 24 and 40; I4, radix 7 at distance 8, on 1, 3, 5 and 7.
    {"fft_sse2_minus_229376_p10_l8_c256",
     false,
     Numbering::each_level,
     true,
     {{2, 1}, {2, 5, 13, 4}, {3, 1, 2, 2}, {3, 9, 2, 2}, {3, 25, 2, 2}, {3, 41, 2, 2}, {4, 1, 4, 2}},
     "4096-double rows, 56 rows: I2 to I4 by residues of 2, residue 1"},
    // 256 rows, r0 = 1: the real split on 1 + 16k (k < 8); radix 4 at distance 32 on 1 and 17, then the
    // same 128 rows on; radix 2 at distance 16 on 32b + 1 (b < 8).
    {"fft_sse2_minus_2097152_p11_l2",
     true,
     Numbering::each_level,
     true,
     {{1, 1, 8, 16}, {2, 1, 2, 16}, {2, 129, 2, 16}, {3, 1, 8, 32}},
     "8192-double rows, 256 rows: the levels at 128, 32 and 16 by residues of 16, residue 1"},
    // 192 rows, γ = 1, each step its own level: forward 1 on 1 + 16k (k < 4); forward 2 on 1 and 17;
    // forward 3 on 64 + 1 and 64 + 17; forward 4 on 1; forward 5 on 32b + 1 (b = 1 to 5).
    {"fft_sse2_minus_1572864_p11_l2_c256",
     true,
     Numbering::each_step,
     true,
     {{1, 1, 4, 16}, {2, 1, 2, 16}, {3, 65, 2, 16}, {4, 1}, {5, 33, 5, 32}},
     "8192-double rows, 192 rows: forward 1 to 5 by classes of 16, class 1"},
    // 192 rows, ρ = 1: I3 on 1 + 16m (m < 12); I4 on 1 and 9, 65 and 73, 129 and 137; I5 on 1 + 8k (k < 8).
    {"fft_sse2_minus_3145728_p12_l8_c512",
     false,
     Numbering::each_level,
     true,
     {{3, 1, 12, 16}, {4, 1, 2, 8}, {4, 65, 2, 8}, {4, 129, 2, 8}, {5, 1, 8, 8}},
     "16384-double rows, 192 rows: I3 to I5 by residues of 8, residue 1"},
    // 4M runs its levels one after the other: F1, radix 8 at distance 128, on r = 0 to 127; then F2, radix 4
    // at distance 32, on r = 0 to 31 of block 0 and 128 to 159 of block 1; each set on every line.
    {"fft_sse2_minus_4194304_p12_l8_c1024",
     true,
     Numbering::each_level,
     false,
     {{1, 0, 128, 1}, {2, 0, 32, 1}, {2, 128, 32, 1}},
     "16384-double rows, 256 rows: F1 and F2 set by set"},
    // 320 rows, R = 1: I4 on the radix-2 pair of 1 and 33, then on 65 and 193; I5 on R' = 1 and 33.
    {"fft_sse2_minus_5242880_p12_l8_c1024",
     false,
     Numbering::each_level,
     true,
     {{4, 1}, {4, 65}, {4, 193}, {5, 1, 2, 32}},
     "16384-double rows, 320 rows: I4 with I5 by residues of 32, R = 1"},
    // 384 rows, R = 1: I4 on 1, 129 and 257, one a block; I5 on 1 and 33, then 65 and 97.
    {"fft_sse2_minus_6291456_p12_l8_c2048",
     false,
     Numbering::each_level,
     true,
     {{4, 1, 3, 128}, {5, 1, 4, 32}},
     "16384-double rows, 384 rows: I4 with I5 by residues of 32, R = 1"},
    // 448 rows, j = 1: I4 on 1 (with 33), then 65, 193 and 321; the radix-7 level on 1 and 33.
    {"fft_sse2_minus_7340032_p12_l8_c2048",
     false,
     Numbering::each_level,
     true,
     {{4, 1}, {4, 65, 3, 128}, {5, 1, 2, 32}},
     "16384-double rows, 448 rows: I4 with I5 by steps j of 32, j = 1"},
    // 512 rows, R = 1: I4 on 1 in block 0 and on 129, 257 and 385; I5 on 1, 33, 65 and 97.
    {"fft_sse2_minus_8388608_p12_l8_c2048",
     false,
     Numbering::each_level,
     true,
     {{4, 1}, {4, 129, 3, 128}, {5, 1, 4, 32}},
     "16384-double rows, 512 rows: I4 with I5 by residues of 32, R = 1"},
    // The 3DNow rows of 16384 doubles. The 512 minus rows run forward level by level: the real radix-8
    // level on r = 0 to 255, then radix 4 at distance 64 on r = 0 to 63 and 256 to 319.
    {"fft_sse2_minus_8388608_p12_l8_c1024_3dn",
     true,
     Numbering::each_level,
     false,
     {{1, 0, 256, 1}, {2, 0, 64, 1}, {2, 256, 64, 1}},
     "16384-double 3DNow rows, 512 rows: the first two forward levels set by set"},
    // 96 rows, class 1 of 4, lines 0 and 1: the radix-3 step on the triples j = 1 + 4i (i < 8); the level at
    // distance 16 on rows 1, 5, 9, 13 of third 0 and 33, 37, 41, 45 of thirds 1 and 2; radix 4 at distance 4
    // (the level that the 3DNow rows of 96 call their fourth) on 1 in block 0 and 16b + 1 (b = 1 to 5).
    {"fft_sse2_minus_1572864_p12_l2_3dn",
     true,
     Numbering::each_level,
     true,
     {{1, 1, 8, 4}, {2, 1, 4, 4}, {2, 33, 4, 4}, {3, 1}, {3, 17, 5, 16}},
     "16384-double 3DNow rows, 96 rows: the first three forward levels by classes of 4, class 1"},
    // 320 rows: after the levels that go by classes, radix 4 at distance 4 runs level by level: block 0 on
    // r = 0 to 3, then block 1 on 16 to 19, each on every line.
    {"fft_sse2_minus_5242880_p12_l8_c1024_3dn",
     true,
     Numbering::each_level,
     false,
     {{4, 0, 4, 1}, {4, 16, 4, 1}},
     "16384-double 3DNow rows, 320 rows: radix 4 at distance 4 set by set"},
    // 448 rows run level by level: the radix-7 step on r = 0 to 63; the word step on rows 0 to 63; the
    // residue-1 step on 64 to 127 and the residue-2/3 step on 192 to 255.
    {"fft_sse2_minus_7340032_p12_l8_c1024_3dn",
     true,
     Numbering::each_level,
     false,
     {{1, 0, 64, 1}, {2, 0, 64, 1}, {2, 64, 64, 1}, {2, 192, 64, 1}},
     "16384-double 3DNow rows, 448 rows: the radix-7 step and the steps after it set by set"},
    // The 3DNow rows of 32768 doubles. 128 minus rows, forward, class 1 of 4: the real radix-8 level on
    // r = 1 + 4i (i < 16); radix 4 at distance 16 on 1, 5, 9, 13 of the special block and 65 to 77 of the
    // other; radix 4 at distance 4 on 1 in block 0 and 16b + 1 (b = 1 to 7).
    {"fft_sse2_minus_4194304_p13_l2_c512_3dn",
     true,
     Numbering::each_level,
     true,
     {{1, 1, 16, 4}, {2, 1, 4, 4}, {2, 65, 4, 4}, {3, 1}, {3, 17, 7, 16}},
     "32768-double 3DNow rows, 128 rows: the first three forward levels by classes of 4, class 1"},
    // 128 minus rows, inverse, level by level: radix 4 at distance 2 ends on its last block, the sets 120 and
    // 121; radix 4 at distance 8 begins with the sets 0 to 7, then 32 to 39.
    {"fft_sse2_minus_4194304_p13_l2_c512_3dn",
     false,
     Numbering::each_level,
     false,
     {{2, 120, 2, 1}, {3, 0, 8, 1}, {3, 32, 8, 1}},
     "32768-double 3DNow rows, 128 rows: the inverse levels at distances 2 and 8 set by set"},
    // The rows of 32768 doubles. The 512 minus rows group no forward levels: F1 on the rows r and r + 256,
    // r = 0 to 255 in order; then F2, radix 4 at distance 64, on span 0 (r = 0 to 63) and span 1 (256 to
    // 319).
    {"fft_sse2_minus_16777216_p13_l8_c2048",
     true,
     Numbering::each_level,
     false,
     {{1, 0, 256, 1}, {2, 0, 64, 1}, {2, 256, 64, 1}},
     "32768-double rows, 512 rows: F1 and F2 set by set"},
    // The 448 minus rows run their forward steps one after the other: the radix-7 step on r = 0 to 63; the
    // first-seventh combination on rows 0 to 63; the phase combination of sevenths 1 to 6 on 64 to 127 and
    // 192 to 255 (with the combination before it, the second level here); then radix 4 at distance 16 on
    // span 0, sets 0 to 15.
    {"fft_sse2_minus_14680064_p13_l8_c2048",
     true,
     Numbering::each_level,
     false,
     {{1, 0, 64, 1}, {2, 0, 64, 1}, {2, 64, 64, 1}, {2, 192, 64, 1}, {3, 0, 16, 1}},
     "32768-double rows, 448 rows: the forward steps set by set"},
    // 320 minus rows, forward, class 1 of 16: the radix-5 step on the head rows 1 + 16i (i < 4); the next
    // step on the same rows, then on the tail rows above them, 65 + 16i; F3 on offset 1 of span 0 and of
    // each span f = 1 to 4, the sets 64f + 1.
    {"fft_sse2_minus_10485760_p13_l8_c1024",
     true,
     Numbering::each_level,
     true,
     {{1, 1, 4, 16}, {2, 1, 4, 16}, {2, 65, 4, 16}, {3, 1}, {3, 65, 4, 64}},
     "32768-double rows, 320 rows: the radix-5 step and the levels after it by classes of 16, class 1"},
    // 384 minus rows, inverse, row set ρ = 1 of 32: I4 on the rows 1 + 32i of third 0, then of thirds 1 and
    // 2; I5 on the triples of 1, 33, 65 and 97.
    {"fft_sse2_minus_12582912_p13_l8_c2048",
     false,
     Numbering::each_level,
     true,
     {{4, 1, 3, 128}, {5, 1, 4, 32}},
     "32768-double rows, 384 rows: I4 with I5 by residues of 32, ρ = 1"},
};

TEST(ScratchOrderExamples, EachStretchVisitsTheSetsThatItsLevelsName) {
  for (const Example& example : kExamples) expect_example(example);
}

}  // namespace
}  // namespace vok::test::ahead
