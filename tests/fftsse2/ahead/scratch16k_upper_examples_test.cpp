// The look-ahead expectations of the 16K-row members of 4M to 8M, held against the rows that each pass of a
// row count covers in all (a minus inverse pass of 384 rows touches rows 0 to 186 of the group), against
// the levels that look ahead nowhere, and against single steps worked out by hand.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fftsse2/ahead/checks.h"
#include "fftsse2/ahead/scratch16k_upper.h"

namespace vok::test::ahead {
namespace {

using scratch16k_upper::expected;
using scratch16k_upper::members;

/// The rows of one group's look-ahead by sign and row count, each pass in all (448 rows: the row walk's
/// ranges, level by level).
struct Totals {
  bool minus;
  int rows;
  int inverse_first, inverse_last;  // touched once and prefetched once
  int forward_first, forward_last;  // touched once and prefetched once before the last level
  int last_level_from;              // the last level prefetches these rows once more
};

constexpr Totals kTotals[] = {
    {true, 256, 0, 191, 128, 255, 4}, {false, 256, 0, 127, 128, 255, 0}, {true, 320, 0, 170, 170, 319, 4},
    {true, 384, 0, 186, 186, 383, 4}, {false, 384, 0, 207, 208, 383, 0}, {true, 448, 0, 276, 162, 447, 4},
    {true, 512, 0, 255, 256, 511, 4}, {false, 512, 0, 255, 256, 511, 0},
};

const Totals& totals_of(const Member& m) {
  for (const Totals& t : kTotals)
    if (t.minus == m.minus && t.rows == m.rows) return t;
  throw std::logic_error("no totals for " + m.routine);
}

TEST(Scratch16kUpperAhead, ListsEveryMemberOnceAndAllLookAhead) {
  std::set<std::string> names;
  for (const Member& m : members()) {
    EXPECT_TRUE(names.insert(m.routine).second) << m.routine;
    EXPECT_TRUE(m.looks_ahead) << m.routine;
    EXPECT_EQ(m.routine.find(m.minus ? "fft_sse2_minus_" : "fft_sse2_plus_"), 0u) << m.routine;
    EXPECT_NE(m.routine.find(std::to_string(m.rows * 16384) + "_p12_l" + std::to_string(m.lines)),
              std::string::npos)
        << m.routine;
  }
  EXPECT_EQ(names.size(), 23u);  // 31 members from 3M on, less the eight of 3M and 3.5M
}

TEST(Scratch16kUpperAhead, EachPassCoversTheRowsOfItsTotals) {
  for (const Member& m : members()) {
    const std::vector<Expect> list = expected(m);
    const Totals& t = totals_of(m);
    const int w = m.rows;
    const std::vector<int> inverse = run(w, t.inverse_first, t.inverse_last);
    std::vector<int> inverse_touches = inverse;
    if (!m.minus && w == 384)  // touches rows 0..95, 96 to 140 one in four, and 144..207
      for (int row = 96; row < 144; ++row) inverse_touches[row] = row % 4 == 0 && row <= 140;
    const std::vector<int> forward = run(w, t.forward_first, t.forward_last);
    expect_rows(m, "inverse touches", counts(list, Pass::inverse, Hint::touch, w), inverse_touches);
    expect_rows(m, "inverse prefetches", counts(list, Pass::inverse, Hint::prefetch, w), inverse);
    expect_rows(m, "forward touches", counts(list, Pass::forward, Hint::touch, w), forward);
    expect_rows(m, "forward prefetches", counts(list, Pass::forward, Hint::prefetch, w),
                forward + run(w, t.last_level_from, w - 1));
  }
}

constexpr Empty kEmpty[] = {
    {true, 0, Pass::inverse, 1, kFree, kFree, "I1: none"},
    {false, 0, Pass::inverse, 1, kFree, kFree, "I1: none"},
    {true, 256, Pass::forward, 5, 0, 0, "F5, quad 0: none"},
    {true, 320, Pass::inverse, 2, 0, kFree, "block 0 of I2: none"},
    {true, 320, Pass::inverse, 3, 0, kFree, "block 0 of I3: none"},
    {true, 320, Pass::forward, 2, 0, kFree, "F2, block 0: none"},
    {true, 320, Pass::forward, 3, 0, 0, "F3, quad 0: none"},
    {true, 384, Pass::inverse, 2, 0, kFree, "block 0 of I2: none"},
    {true, 384, Pass::inverse, 3, 0, kFree, "block 0 of I3: none"},
    {true, 384, Pass::forward, 3, 0, kFree, "F3, block 0: none"},
    {true, 384, Pass::forward, 4, 0, kFree, "F4, block 0: none"},
    {true, 384, Pass::forward, 5, 0, 0, "F5, q = 0: none"},
    {true, 448, Pass::forward, 5, 0, kFree, "level 5, block 0 prefetches nothing"},
    {true, 512, Pass::forward, 5, 0, 0, "F5, quad 0: none"},
};

TEST(Scratch16kUpperAhead, PutsNothingInTheLevelsWithoutLookAhead) {
  for (const Member& m : members())
    for (const Expect& e : expected(m))
      for (const Empty& none : kEmpty) {
        if (matches(none, m, e))
          ADD_FAILURE() << m.routine << ": " << none.why << ", yet rows " << e.first << " .. " << e.end - 1;
      }
}

/// One step worked out by hand: the hint of one row at one place.
struct Step {
  bool minus;
  int rows;
  Pass pass;
  int level, block, step;
  Moment when;
  Hint hint;
  int row;
};

constexpr Step kSteps[] = {
    // 384 rows, minus: I2 block 1 touches row 0; I3 block 1 step 0 row 47; R = 0 touches 91 .. 93 and
    // prefetches 91 after I4, 92 and 93 after I5; R = 31 ends at row 186; F3 block 1 starts at 298.
    {true, 384, Pass::inverse, 2, 1, 0, Moment::start, Hint::touch, 0},
    {true, 384, Pass::inverse, 3, 1, 0, Moment::start, Hint::touch, 47},
    {true, 384, Pass::inverse, 4, 0, 0, Moment::start, Hint::touch, 93},
    {true, 384, Pass::inverse, 4, 0, 0, Moment::after_work, Hint::prefetch, 91},
    {true, 384, Pass::inverse, 5, 0, 0, Moment::after_work, Hint::prefetch, 92},
    {true, 384, Pass::inverse, 5, 0, 0, Moment::after_work, Hint::prefetch, 93},
    {true, 384, Pass::inverse, 5, 0, 31, Moment::after_work, Hint::prefetch, 186},
    {true, 384, Pass::forward, 1, 0, 0, Moment::start, Hint::touch, 186},
    {true, 384, Pass::forward, 3, 1, 0, Moment::start, Hint::touch, 298},
    {true, 384, Pass::forward, 4, 1, 1, Moment::start, Hint::touch, 339},
    {true, 384, Pass::forward, 5, 0, 95, Moment::after_work, Hint::prefetch, 383},
    // 320 rows: R = 0 touches 75 .. 77; F1 residue 0 prefetches row 173 after step 1, 176 after step 4.
    {true, 320, Pass::inverse, 4, 0, 0, Moment::start, Hint::touch, 77},
    {true, 320, Pass::forward, 1, 0, 1, Moment::after_work, Hint::prefetch, 173},
    {true, 320, Pass::forward, 1, 0, 4, Moment::after_work, Hint::prefetch, 176},
    // 384 rows, plus: I4 step 4 touches row 100, step 5 prefetches row 101, over the step, without a touch.
    {false, 384, Pass::inverse, 4, 0, 4, Moment::start, Hint::touch, 100},
    {false, 384, Pass::inverse, 4, 0, 5, Moment::after_work, Hint::prefetch, 101},
    // 512 rows: R = 1 touches 132 .. 135; F4 step 63 is block 31, step 1, row 511.
    {true, 512, Pass::inverse, 4, 0, 1, Moment::start, Hint::touch, 135},
    {true, 512, Pass::forward, 4, 31, 1, Moment::start, Hint::touch, 511},
    // 448 rows: inverse step j = 0 visits rows 117 .. 121; forward level 1, j = 63 visits 288, 289.
    {true, 448, Pass::inverse, 4, 0, 0, Moment::free, Hint::touch, 121},
    {true, 448, Pass::forward, 1, 0, 63, Moment::free, Hint::touch, 289},
    // 256 rows, minus: s = 1 prefetches row 82 after the I4 butterflies of r = 65 (block 1, r = s + 64).
    {true, 256, Pass::inverse, 4, 1, 65, Moment::after_work, Hint::prefetch, 82},
    // 256 rows, plus: F2 share 17 is block 1, step 1, row 177.
    {false, 256, Pass::forward, 2, 1, 1, Moment::start, Hint::touch, 177},
};

TEST(Scratch16kUpperAhead, PlacesSingleStepsWhereTheirLevelsPutThem) {
  for (const Step& want : kSteps) {
    bool found = false;
    for (const Member& m : members()) {
      if (m.minus != want.minus || m.rows != want.rows) continue;
      for (const Expect& e : expected(m))
        found |= e.pass == want.pass && e.level == want.level && e.block == want.block &&
                 e.step == want.step && e.when == want.when && e.hint == want.hint && e.first <= want.row &&
                 want.row < e.end;
    }
    EXPECT_TRUE(found) << want.rows << " rows: row " << want.row << " at level " << want.level << ", block "
                       << want.block << ", step " << want.step;
  }
}

}  // namespace
}  // namespace vok::test::ahead
