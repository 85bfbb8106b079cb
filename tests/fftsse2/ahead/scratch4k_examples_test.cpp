// The expected look-ahead of the 4096-double scratch routines, held against the same design counted another
// way: the touches and prefetches of a group, the rows of one member line by line, the rows that two loops
// share, and the units that each loop walks.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fftsse2/ahead/scratch4k.h"

namespace vok::test::ahead::scratch4k {
namespace {

// Finds a member by its exact routine name. It throws for an unknown name, so a misspelt table
// entry fails its test instead of being compared as an empty member. The result is a copy because
// members() builds a new vector on each call, and a reference into it would dangle.
Member member_named(const std::string& routine) {
  for (const Member& m : members())
    if (m.routine == routine) return m;
  throw std::invalid_argument(routine);
}

// Both totals are weighted by rows: one expectation that spans ten rows adds ten, not one.
struct Counts {
  int touches = 0, pairs = 0;  // pairs: line pairs prefetched, one prefetcht1 or two prefetchw each
};

// Sums the expectations of the chosen passes. The scatter's prefetches carry Pass::forward, so
// they count with the forward part, while touches come from the look-ahead loops alone.
Counts counts(const Member& m, std::set<Pass> passes) {
  Counts c;
  for (const Expect& e : expected(m)) {
    if (!passes.contains(e.pass)) continue;
    // Rounds up, so that a last partial stride still counts its row: rows 0 to 4 with every = 2
    // would give (5 - 0 + 1) / 2 = 3, for rows 0, 2 and 4. With every = 1 this is just end -
    // first.
    const int rows = (e.end - e.first + e.every - 1) / e.every;
    (e.hint == Hint::touch ? c.touches : c.pairs) += rows;
  }
  return c;
}

/// Line pairs prefetched per row, by one set of expectations.
std::map<int, int> pairs_per_row(const Member& m, Pass pass, bool scatter) {
  std::map<int, int> out;
  // Level 4 alone does not identify the scatter, since the plus members also have an inverse level
  // 4; the pass has to match too. Rows without a prefetch get no key in the result, so callers
  // check contains() before at().
  for (const Expect& e : expected(m))
    if (e.pass == pass && e.hint == Hint::prefetch &&
        (e.level == kScatterLevel && pass == Pass::forward) == scatter)
      for (int r = e.first; r < e.end; r += e.every) ++out[r];
  return out;
}

TEST(Scratch4kAhead, GivesEachPrefetchingMemberItsTouchesAndPrefetchesPerGroup) {
  // Forward group, then a group of the inverse pass that runs its forward levels: touches, line-pair
  // prefetches.
  struct Case {
    const char* routine;
    int forward_touches, forward_prefetches, both_touches, both_prefetches;
  };
  // First case, 40 rows and 2 line pairs: the forward loop touches 4 * 5 = 20 rows and prefetches
  // 20 * 2 = 40 pairs, and the scatter adds 9 row sets * 4 lines * 2 rows = 72, giving 112. The
  // inverse loop adds 2 * 10 = 20 touches and 40 pairs, giving 40 and 152. With 80 rows the
  // touches come to 82, because two rows are walked twice.
  const Case cases[] = {
      {"fft_sse2_minus_163840_p10_l4", 20, 112, 40, 152},
      {"fft_sse2_minus_196608_p10_l8_c256", 24, 272, 48, 368},
      {"fft_sse2_minus_196608_p10_l2", 24, 68, 48, 92},
      {"fft_sse2_plus_196608_p10_l2", 22, 70, 48, 96},
      {"fft_sse2_minus_229376_p10_l8_c256", 28, 320, 56, 432},
      {"fft_sse2_minus_229376_p10_l4", 28, 160, 56, 216},
      {"fft_sse2_minus_262144_p10_l8_c256", 32, 368, 64, 496},
      {"fft_sse2_minus_262144_p10_l4", 32, 184, 64, 248},
      {"fft_sse2_plus_262144_p10_l8_c256", 32, 384, 64, 512},
      {"fft_sse2_plus_262144_p10_l4", 32, 192, 64, 256},
      {"fft_sse2_minus_327680_p10_l8_c256", 40, 464, 82, 632},
      {"fft_sse2_minus_327680_p10_l2", 40, 116, 82, 158},
      {"fft_sse2_minus_393216_p10_l8_c256", 52, 576, 98, 760},
      {"fft_sse2_minus_393216_p10_l4", 52, 288, 98, 380},
      {"fft_sse2_plus_393216_p10_l8_c512", 40, 544, 96, 768},
      {"fft_sse2_plus_393216_p10_l4", 40, 272, 96, 384},
      {"fft_sse2_minus_458752_p10_l8_c512", 56, 656, 122, 920},
      {"fft_sse2_minus_458752_p10_l4", 56, 328, 122, 460},
      {"fft_sse2_minus_524288_p10_l8_c512", 64, 752, 128, 1008},
      {"fft_sse2_minus_524288_p10_l4", 64, 376, 128, 504},
      {"fft_sse2_plus_524288_p10_l8_c512", 64, 768, 128, 1024},
      {"fft_sse2_plus_524288_p10_l4", 64, 384, 128, 512},
      {"fft_sse2_minus_786432_p10_l2", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Member m = member_named(c.routine);
    const Counts forward = counts(m, {Pass::forward}), both = counts(m, {Pass::inverse, Pass::forward});
    EXPECT_EQ(forward.touches, c.forward_touches) << c.routine;
    EXPECT_EQ(forward.pairs, c.forward_prefetches) << c.routine;
    EXPECT_EQ(both.touches, c.both_touches) << c.routine;
    EXPECT_EQ(both.pairs, c.both_prefetches) << c.routine;
  }
}

TEST(Scratch4kAhead, GivesEach3dnowMemberItsPrefetchwAndTouchesPerGroup) {
  // Inverse part: look-ahead prefetchw, touches; forward part: look-ahead prefetchw, touches.
  struct Case {
    const char* routine;
    int inverse_prefetchw, inverse_touches, forward_prefetchw, forward_touches;
  };
  // For the plus member with 48 rows, the inverse loops walk rows 0 to 25: 26 touches and 26 * 2
  // pairs * 2 instructions = 104. Its forward part has 22 rows * 2 pairs + 12 row sets * 4 lines *
  // 2 rows = 140 pairs, so 280.
  const Case cases[] = {
      {"fft_sse2_minus_163840_p10_l4_3dn", 80, 20, 224, 20},
      {"fft_sse2_minus_196608_p10_l4_3dn", 96, 24, 272, 24},
      {"fft_sse2_plus_196608_p10_l4_3dn", 104, 26, 280, 22},
      {"fft_sse2_minus_229376_p10_l4_3dn", 112, 28, 320, 28},
      {"fft_sse2_minus_262144_p10_l4_3dn", 128, 32, 368, 32},
      {"fft_sse2_plus_262144_p10_l2_3dn", 64, 32, 192, 32},
      {"fft_sse2_minus_327680_p10_l2_3dn", 84, 42, 232, 40},
      {"fft_sse2_minus_393216_p10_l2_3dn", 92, 46, 288, 52},
      {"fft_sse2_plus_393216_p10_l2_3dn", 112, 56, 272, 40},
      {"fft_sse2_minus_458752_p10_l2_3dn", 132, 66, 328, 56},
      {"fft_sse2_minus_524288_p10_l2_3dn", 128, 64, 376, 64},
      {"fft_sse2_plus_524288_p10_l2_3dn", 128, 64, 384, 64},
  };
  for (const Case& c : cases) {
    const Member m = member_named(c.routine);
    const Counts inverse = counts(m, {Pass::inverse}), forward = counts(m, {Pass::forward});
    // Expectations count line pairs, and each pair takes two prefetchw here, hence the factor 2.
    EXPECT_EQ(2 * inverse.pairs, c.inverse_prefetchw) << c.routine;
    EXPECT_EQ(inverse.touches, c.inverse_touches) << c.routine;
    EXPECT_EQ(2 * forward.pairs, c.forward_prefetchw) << c.routine;
    EXPECT_EQ(forward.touches, c.forward_touches) << c.routine;
  }
}

TEST(Scratch4kAhead, The40RowMemberWith4LinesPrefetchesEachRowsLinesInThePartsThatWalkIt) {
  // Inverse part: lines 0 to 3 of rows 0 to 19; forward part: rows 20 to 39, then in the scatter rows 4
  // to 39.
  const Member m = member_named("fft_sse2_minus_163840_p10_l4_3dn");
  // The scatter is split off because it requests rows 20 to 39 a second time within the forward
  // pass. Each of its rows is named by the two lines of one parity, so it too reaches 2 pairs per
  // row.
  const auto inverse = pairs_per_row(m, Pass::inverse, false),
             forward = pairs_per_row(m, Pass::forward, false),
             scatter = pairs_per_row(m, Pass::forward, true);
  for (int r = 0; r < 40; ++r) {
    EXPECT_EQ(inverse.contains(r) ? inverse.at(r) : 0, r < 20 ? 2 : 0) << "row " << r;
    EXPECT_EQ(forward.contains(r) ? forward.at(r) : 0, r >= 20 ? 2 : 0) << "row " << r;
    EXPECT_EQ(scatter.contains(r) ? scatter.at(r) : 0, r >= 4 ? 2 : 0) << "row " << r;
  }
}

// The shared rows follow from where the loops start and end. With 80 rows the inverse sweep covers
// 18 + 8 * 3, up to row 41, and the forward one starts at 40. With 112 rows I2 ends at row 25
// while the next loop starts at 22 and runs to 61, past the forward start at 56.
TEST(Scratch4kAhead, LoopsOverlapOnlyOnTheRowsThatTheyShare) {
  // Rows that a group running both directions walks twice before its scatter.
  const std::map<int, std::set<int>> twice = {
      {80, {40, 41}}, {96, {44, 45}}, {112, {22, 23, 24, 25, 56, 57, 58, 59, 60, 61}}};
  for (const Member& m : members()) {
    if (!m.looks_ahead) continue;
    std::map<int, int> touched;
    for (const Expect& e : expected(m))
      if (e.hint == Hint::touch)
        for (int r = e.first; r < e.end; r += e.every) ++touched[r];
    std::set<int> more;
    for (int r = 0; r < m.rows; ++r) {
      EXPECT_TRUE(touched.contains(r)) << m.routine << " leaves row " << r << " out";
      // The contains() check has to come first, because operator[] inserts a zero entry for a
      // missing row.
      if (touched[r] > 1) more.insert(r);
    }
    const std::set<int> none;
    // The sign matters as well as the row count: the plus members with 96 rows have loops that do
    // not overlap.
    EXPECT_EQ(more, m.minus && twice.contains(m.rows) ? twice.at(m.rows) : none) << m.routine;
  }
}

// The minus scatter starts at row set 1, thus at row 4, and the other forward loops start at row
// 20 or later. Plus members are skipped because their scatter begins with row set 0.
TEST(Scratch4kAhead, AForwardGroupOfAMinusMemberLeavesRows0To3WithoutLookAhead) {
  for (const Member& m : members()) {
    if (!m.minus || !m.looks_ahead) continue;
    for (const Expect& e : expected(m))
      if (e.pass == Pass::forward) {
        EXPECT_GE(e.first, 4) << m.routine << " level " << e.level;
      }
  }
}

TEST(Scratch4kAhead, AWaitingGroupOf128RowsPrefetchesRows0To63) {
  for (const char* routine : {"fft_sse2_minus_524288_p10_l4", "fft_sse2_plus_524288_p10_l2_3dn"}) {
    const auto inverse = pairs_per_row(member_named(routine), Pass::inverse, false);
    // The keys are distinct integers, so 64 of them with first 0 and last 63 leave no gap.
    EXPECT_EQ(inverse.size(), 64u) << routine;
    EXPECT_EQ(inverse.begin()->first, 0) << routine;
    EXPECT_EQ(inverse.rbegin()->first, 63) << routine;
  }
}

TEST(Scratch4kAhead, EachLoopIteratesOverTheUnitsOfItsLevel) {
  // The minus loops walk residue classes (modulo 2 or 8 inverse, 4 forward) or I2's row sets, 2 + 2 (R/8 - 1)
  // of them; each plus loop takes its kind's row sets, counted here, 1, 2 or 4 at a time.
  const std::map<int, std::vector<int>> plus_row_sets = {{48, {12, 24, 16, 16, 8, 16, 12}},
                                                         {64, {16, 32, 16, 32, 32, 16}},
                                                         {96, {24, 24, 32, 32, 16, 16, 24}},
                                                         {128, {32, 32, 32, 64, 32, 32}}};
  for (const Member& m : members()) {
    if (!m.looks_ahead) continue;
    const std::vector<Loop> all = loops(m);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Loop& loop = all[i];
      const int last_block = loop.first_block + loop.count - 1;
      if (!m.minus) {
        // The index i pairs each count with the loop at the same position in plus_loops(), so both
        // lists must keep the same order.
        const int sets = plus_row_sets.at(m.rows).at(i);
        // Needed beside the next check, whose integer division would let a remainder through: 9 /
        // 4 also gives 2.
        EXPECT_EQ(sets % loop.count, 0) << m.routine << " loop " << i;
        EXPECT_TRUE(sets / loop.count == 1 || sets / loop.count == 2 || sets / loop.count == 4) << m.routine;
      } else if (loop.size > 1) {
        // A block size above 1 marks a residue loop, whose iterations must be exactly the classes
        // of its modulus.
        const int classes = loop.pass == Pass::forward ? 4 : m.rows <= 64 ? 2 : 8;
        EXPECT_EQ(loop.count, classes) << m.routine << " loop " << i;
        EXPECT_EQ(loop.first_block, 0) << m.routine << " loop " << i;
      } else {
        EXPECT_EQ(loop.level, 2) << m.routine;
        // I2 has 2 + 2 (R/8 - 1) = R/4 row sets. With 80 rows these are blocks 0 to 19, and the
        // loop from block 2 with 18 iterations ends at 19.
        EXPECT_LE(last_block, m.rows / 4 - 1) << m.routine << " has more blocks than I2 has row sets";
        // With 128 rows a separate loop takes blocks 0 and 1 and rightly stops early, so only the
        // loop from block 2 must reach the last row set.
        if (loop.first_block == 2) {
          EXPECT_EQ(last_block, m.rows / 4 - 1) << m.routine;
        }
      }
    }
  }
}

TEST(Scratch4kAhead, TheScatterPrefetchesTwoRowsWithEachLineItWrites) {
  const Member m = member_named("fft_sse2_plus_262144_p10_l8_c256");
  std::map<std::pair<int, int>, std::vector<int>> rows_by_block_and_line;
  for (const Expect& e : expected(m))
    if (e.level == kScatterLevel && e.pass == Pass::forward)
      for (int r = e.first; r < e.end; ++r) rows_by_block_and_line[{e.block, e.step}].push_back(r);
  // 64 rows make 16 row sets, with row set 0 included for a plus member, and each writes 8 lines.
  EXPECT_EQ(rows_by_block_and_line.size(), 16u * 8u);
  EXPECT_EQ(rows_by_block_and_line.at({0, 0}), (std::vector{0, 1}));
  EXPECT_EQ(rows_by_block_and_line.at({0, 1}), (std::vector{2, 3}));
  EXPECT_EQ(rows_by_block_and_line.at({15, 6}), (std::vector{60, 61}));
  EXPECT_EQ(rows_by_block_and_line.at({15, 7}), (std::vector{62, 63}));
}

}  // namespace
}  // namespace vok::test::ahead::scratch4k
