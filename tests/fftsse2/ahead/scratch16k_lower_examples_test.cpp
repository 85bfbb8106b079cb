// The look-ahead expectations of the 16K-row members up to 3.5M, held against the rows that each pass of a
// row count covers in all (a minus inverse pass of 192 rows touches and prefetches rows 0 to 141), and
// against the levels that look ahead nowhere.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fftsse2/ahead/checks.h"
#include "fftsse2/ahead/scratch16k_lower.h"

namespace vok::test::ahead {
namespace {

using scratch16k_lower::expected;
using scratch16k_lower::members;

/// The rows of one group's look-ahead by sign and row count, each pass in all: the inverse part, the forward
/// part, and the last forward level once more from row 4, or from row 0 on the plus side.
struct Totals {
  bool minus;
  int rows;
  int inverse_first, inverse_last;       // touched once and prefetched once
  int forward_first, forward_last;       // touched once, prefetched in the early levels
  int last_level_from;                   // the last forward level prefetches these rows once more
  int twice_first = 0, twice_last = -1;  // inverse rows named twice
};

constexpr Totals kTotals[] = {
    {true, 40, 0, 19, 20, 39, 4},      {true, 48, 0, 23, 24, 47, 4},
    {false, 48, 0, 25, 26, 47, 0},     {true, 56, 0, 27, 28, 55, 4},
    {true, 64, 0, 31, 32, 63, 4},      {false, 64, 0, 31, 32, 63, 0},
    {true, 80, 0, 41, 40, 79, 4},      {true, 96, 0, 45, 44, 95, 4},
    {false, 96, 0, 55, 56, 95, 0},     {true, 112, 0, 61, 56, 111, 4, 22, 25},
    {true, 128, 0, 63, 64, 127, 4},    {false, 128, 0, 63, 64, 127, 0},
    {true, 160, 0, 101, 60, 159, 4},   {true, 192, 0, 141, 116, 191, 4},
    {false, 192, 0, 103, 104, 191, 0}, {true, 224, 0, 167, 72, 223, 4},
};

const Totals& totals_of(const Member& m) {
  for (const Totals& t : kTotals)
    if (t.minus == m.minus && t.rows == m.rows) return t;
  throw std::logic_error("no totals for " + m.routine);
}

TEST(Scratch16kLowerAhead, ListsEveryMemberOnceAndAllLookAhead) {
  std::set<std::string> names;
  std::map<std::pair<bool, int>, int> per_shape;
  for (const Member& m : members()) {
    EXPECT_TRUE(names.insert(m.routine).second) << m.routine;
    EXPECT_TRUE(m.looks_ahead) << m.routine;
    EXPECT_EQ(m.routine.find(m.minus ? "fft_sse2_minus_" : "fft_sse2_plus_"), 0u) << m.routine;
    EXPECT_NE(m.routine.find("_p12_l" + std::to_string(m.lines)), std::string::npos) << m.routine;
    ++per_shape[{m.minus, m.rows}];
  }
  EXPECT_EQ(names.size(), 29u);  // 21 up to 2.5M, five of 3M, three of 3.5M
  EXPECT_EQ((per_shape[{true, 192}]), 2);
  EXPECT_EQ((per_shape[{false, 192}]), 3);
  EXPECT_EQ((per_shape[{true, 224}]), 3);
}

TEST(Scratch16kLowerAhead, EachPassCoversTheRowsOfItsTotals) {
  for (const Member& m : members()) {
    const std::vector<Expect> list = expected(m);
    const Totals& t = totals_of(m);
    const int w = m.rows;
    std::vector<int> inverse = run(w, t.inverse_first, t.inverse_last);
    if (t.twice_first <= t.twice_last) inverse = inverse + run(w, t.twice_first, t.twice_last);
    const std::vector<int> forward = run(w, t.forward_first, t.forward_last);
    expect_rows(m, "inverse touches", counts(list, Pass::inverse, Hint::touch, w), inverse);
    expect_rows(m, "inverse prefetches", counts(list, Pass::inverse, Hint::prefetch, w), inverse);
    expect_rows(m, "forward touches", counts(list, Pass::forward, Hint::touch, w), forward);
    expect_rows(m, "forward prefetches", counts(list, Pass::forward, Hint::prefetch, w),
                forward + run(w, t.last_level_from, w - 1));
  }
}

constexpr Empty kEmpty[] = {
    {true, 0, Pass::inverse, 1, kFree, kFree, "the pair level looks ahead nowhere"},
    {false, 0, Pass::inverse, 1, kFree, kFree, "the pair level looks ahead nowhere"},
    {true, 192, Pass::inverse, 2, 0, kFree, "block 0 of I2: none"},
    {true, 192, Pass::forward, 4, 0, kFree, "block 0 of F4: none"},
    {true, 192, Pass::forward, 5, 0, 0, "q = 0 of F5: none"},
    {true, 224, Pass::forward, 5, 0, 0, "the first quad requests nothing"},
};

/// The number of the last forward level, which writes rows 0 to 3 of a minus member without look-ahead.
int last_forward_level(int rows) {
  if (rows == 160) return 9;
  if (rows == 56 || rows == 112) return 8;
  if (rows == 40 || rows == 48 || rows == 80 || rows == 96) return 7;
  return rows < 192 ? 4 : 5;
}

TEST(Scratch16kLowerAhead, PutsNothingInTheLevelsWithoutLookAhead) {
  for (const Member& m : members()) {
    for (const Expect& e : expected(m)) {
      for (const Empty& none : kEmpty) {
        if (matches(none, m, e))
          ADD_FAILURE() << m.routine << ": " << none.why << ", yet rows " << e.first << " .. " << e.end - 1;
      }
      if (m.minus && m.rows < 192 && e.pass == Pass::forward && e.level == last_forward_level(m.rows)) {
        EXPECT_NE(e.block, 0) << m.routine << ": the last level writes rows 0 to 3 without look-ahead";
      }
    }
  }
}

TEST(Scratch16kLowerAhead, PlacesTheRowsOf192RowsStepByStep) {
  // Worked out by hand for 192 rows: I2 block 5 step 1 touches row 9; residue 3 touches rows 82 ..
  // 93 and prefetches row 86 after the I5 unit of r = 3; F4 block 2 step 3 touches row 155; forward residue
  // 15 touches row 147 as it begins, where residue 14 ends.
  const Member minus192 = members()[21];
  ASSERT_EQ(minus192.rows, 192);
  const std::vector<Expect> list = expected(minus192);
  auto has = [&list](Pass p, int level, int block, int step, Moment when, Hint hint, int row) {
    for (const Expect& e : list)
      if (e.pass == p && e.level == level && e.block == block && e.step == step && e.when == when &&
          e.hint == hint && e.first <= row && row < e.end)
        return true;
    return false;
  };
  EXPECT_TRUE(has(Pass::inverse, 2, 5, 1, Moment::start, Hint::touch, 9));
  EXPECT_TRUE(has(Pass::inverse, 3, 3, kFree, Moment::start, Hint::touch, 82));
  EXPECT_TRUE(has(Pass::inverse, 3, 3, kFree, Moment::start, Hint::touch, 93));
  EXPECT_TRUE(has(Pass::inverse, 5, 3, 3, Moment::after_work, Hint::prefetch, 86));
  EXPECT_TRUE(has(Pass::forward, 4, 2, 3, Moment::start, Hint::touch, 155));
  EXPECT_TRUE(has(Pass::forward, 1, 15, kFree, Moment::start, Hint::touch, 147));
}

}  // namespace
}  // namespace vok::test::ahead
