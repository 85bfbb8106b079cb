// The look-ahead expectations of the 32K-row routines held against the walk counted another way: the rows
// that each pass steps over, the bursts of the fused loops, and the rows of every span of the radix-5
// levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "fftsse2/ahead/scratch32k.h"

namespace vok::test::ahead {
namespace {

using scratch32k::expected;
using scratch32k::members;

/// How one length's walk covers the next group: the last row of the inverse levels, the first row of the
/// forward levels before the last, the rows stepped twice, and the first row of the last forward level.
struct Walk {
  bool minus;
  int rows, inverse_last, forward_first, twice, last_level_first;
};

constexpr Walk kWalks[] = {
    {true, 320, 170, 170, 1, 4},  {true, 384, 186, 186, 1, 4},   {true, 448, 276, 162, 115, 4},
    {true, 512, 255, 256, 0, 4},  {true, 640, 346, 337, 10, 4},  {true, 768, 410, 394, 17, 4},
    {true, 896, 442, 426, 17, 4}, {true, 1024, 538, 522, 17, 4}, {false, 384, 207, 208, 0, 0},
    {false, 512, 255, 256, 0, 0}, {false, 768, 399, 400, 0, 0},  {false, 1024, 511, 512, 0, 0},
};

const Walk& walk_of(const Member& member) {
  for (const Walk& walk : kWalks)
    if (walk.minus == member.minus && walk.rows == member.rows) return walk;
  throw std::logic_error("no walk for " + member.routine);
}

bool in_last_level(const Expect& e) {
  // The last forward level alone has after-work prefetches; it touches nothing.
  return e.pass == Pass::forward && e.when == Moment::after_work;
}

/// The rows of the walk's steps (touches) of one pass, in the order of the expectations.
std::vector<int> touched(const Member& member, Pass pass) {
  std::vector<int> rows;
  for (const Expect& e : expected(member))
    if (e.pass == pass && e.hint == Hint::touch)
      for (int row = e.first; row < e.end; row += e.every) rows.push_back(row);
  return rows;
}

TEST(Scratch32kAhead, NamesTellTheMembersAndOnlyThePlainOnesDoNotLookAhead) {
  const std::vector<std::string> plain = {"fft_sse2_minus_25165824_p13_l2", "fft_sse2_minus_29360128_p13_l2",
                                          "fft_sse2_minus_33554432_p13_l2", "fft_sse2_plus_25165824_p13_l2",
                                          "fft_sse2_plus_33554432_p13_l2"};
  int minus = 0;
  std::map<std::string, int> seen;
  for (const Member& m : members()) {
    SCOPED_TRACE(m.routine);
    ++seen[m.routine];
    minus += m.minus;
    const std::string sign = m.minus ? "minus_" : "plus_";
    const std::string length = std::to_string(m.rows * 32768);
    EXPECT_EQ(m.routine.rfind("fft_sse2_" + sign + length + "_p13_l" + std::to_string(m.lines), 0), 0u);
    const bool is_plain = std::find(plain.begin(), plain.end(), m.routine) != plain.end();
    EXPECT_EQ(m.looks_ahead, !is_plain);
    EXPECT_EQ(expected(m).empty(), is_plain);
  }
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_EQ(minus, 22);
}

// Each pass steps over its own run of rows once, in increasing order, every row touched and then prefetched
// at the same place; the last forward level prefetches each of its rows once for every 128 bytes of a group.
TEST(Scratch32kAhead, EachPassStepsOverItsRunOnceAndTheLastLevelPrefetchesTheRest) {
  for (const Member& m : members()) {
    if (!m.looks_ahead) continue;
    SCOPED_TRACE(m.routine);
    const Walk& walk = walk_of(m);
    std::vector<int> inverse = touched(m, Pass::inverse), forward = touched(m, Pass::forward);
    ASSERT_EQ(inverse.size(), size_t(walk.inverse_last + 1));
    for (int row = 0; row <= walk.inverse_last; ++row) ASSERT_EQ(inverse[row], row);
    ASSERT_EQ(forward.size(), size_t(m.rows - walk.forward_first));
    for (int row = walk.forward_first; row < m.rows; ++row) ASSERT_EQ(forward[row - walk.forward_first], row);
    EXPECT_EQ(walk.inverse_last + 1 - walk.forward_first, walk.twice);

    std::map<std::tuple<Pass, int, int, int, int>, int> touches;  // place and row: how often
    std::vector<int> last(m.rows);
    for (const Expect& e : expected(m))
      for (int row = e.first; row < e.end; row += e.every) {
        const auto place = std::make_tuple(e.pass, e.level, e.block, e.step, row);
        if (e.hint == Hint::touch) {
          EXPECT_TRUE(e.when != Moment::after_work) << "row " << row << " touched after the work";
          ++touches[place];
        } else if (in_last_level(e)) {
          ++last[row];
        } else {
          EXPECT_EQ(touches[place], 1) << "row " << row << " is prefetched where it was not touched";
          --touches[place];
        }
      }
    for (const auto& [place, left] : touches)
      EXPECT_EQ(left, 0) << "row " << std::get<4>(place) << " never prefetched";
    for (int row = 0; row < m.rows; ++row)
      EXPECT_EQ(last[row], row < walk.last_level_first ? 0 : m.lines / 2) << "last level, row " << row;
  }
}

/// A fused loop: so many steps, each touching a burst of rows before its work and prefetching them in it.
struct Fused {
  int rows;
  Pass pass;
  int steps, burst;
};

TEST(Scratch32kAhead, FusedLoopsTouchABurstAtTheStartOfEachStep) {
  constexpr Fused kFused[] = {
      {320, Pass::inverse, 32, 3},  {320, Pass::forward, 16, 7},  {384, Pass::inverse, 32, 3},
      {448, Pass::inverse, 32, 5},  {448, Pass::forward, 64, 2},  {512, Pass::inverse, 32, 4},
      {640, Pass::inverse, 32, 6},  {640, Pass::forward, 64, 3},  {768, Pass::inverse, 32, 7},
      {768, Pass::forward, 64, 3},  {896, Pass::inverse, 32, 7},  {896, Pass::forward, 64, 4},
      {1024, Pass::inverse, 32, 9}, {1024, Pass::forward, 64, 4},
  };
  for (const Member& m : members()) {
    if (!m.looks_ahead || !m.minus) continue;
    SCOPED_TRACE(m.routine);
    for (const Pass pass : {Pass::inverse, Pass::forward}) {
      std::map<int, int> touches, prefetches;  // step: rows
      for (const Expect& e : expected(m))
        if (e.pass == pass && e.step != kFree && e.when != Moment::after_work) {
          EXPECT_EQ(e.block, 0);
          if (e.hint == Hint::touch) {
            EXPECT_TRUE(e.when == Moment::start) << "step " << e.step << " touches rows " << e.first << " to "
                                                 << e.end - 1 << " at moment " << int(e.when);
          }
          (e.hint == Hint::touch ? touches : prefetches)[e.step] += (e.end - e.first) / e.every;
        }
      int steps = 0, burst = 0;
      for (const Fused& f : kFused)
        if (f.rows == m.rows && f.pass == pass) steps = f.steps, burst = f.burst;
      ASSERT_EQ(touches.size(), size_t(steps)) << (pass == Pass::inverse ? "inverse" : "forward");
      for (int s = 0; s < steps; ++s) {
        EXPECT_EQ(touches[s], burst) << "step " << s;
        EXPECT_EQ(prefetches[s], burst) << "step " << s;
      }
    }
  }
}

/// A level of a radix-5 length: its rows (first to last) and how many fall into each span from span 1 on,
/// or into each class of a grouped loop (spans = 0).
struct Level {
  int rows;
  Pass pass;
  int level, first, last, per, spans;
};

TEST(Scratch32kAhead, RadixFiveLevelsGiveEachSpanFromSpanOneOnItsRows) {
  constexpr Level kLevels[] = {
      {320, Pass::inverse, 2, 0, 38, 1, 40},    {320, Pass::inverse, 3, 39, 74, 4, 10},
      {320, Pass::inverse, 4, 75, 170, 3, 0},   {320, Pass::forward, 1, 170, 281, 7, 0},
      {320, Pass::forward, 4, 282, 319, 2, 20}, {640, Pass::inverse, 2, 0, 78, 1, 80},
      {640, Pass::inverse, 3, 79, 154, 4, 20},  {640, Pass::inverse, 4, 155, 346, 6, 0},
      {640, Pass::forward, 1, 337, 528, 3, 0},  {640, Pass::forward, 4, 529, 600, 8, 10},
      {640, Pass::forward, 5, 601, 639, 1, 40},
  };
  for (const Member& m : members()) {
    if (m.rows != 320 && m.rows != 640) continue;
    SCOPED_TRACE(m.routine);
    const std::vector<Expect> all = expected(m);
    for (const Level& l : kLevels) {
      if (l.rows != m.rows) continue;
      SCOPED_TRACE(testing::Message() << (l.pass == Pass::inverse ? "I" : "F") << l.level);
      int low = m.rows, high = -1, count = 0;
      for (const Expect& e : all) {
        if (e.pass != l.pass || e.level != l.level || e.hint != Hint::touch) continue;
        const int place = l.spans ? e.block : e.step;
        EXPECT_EQ(e.end - e.first, l.per) << "span or class " << place;
        EXPECT_EQ(e.first, l.first + l.per * (l.spans ? place - 1 : place)) << "span or class " << place;
        if (l.spans) {
          EXPECT_GE(e.block, 1) << "span 0 has none";
        }
        low = std::min(low, e.first), high = std::max(high, e.end - 1), ++count;
      }
      EXPECT_EQ(low, l.first);
      EXPECT_EQ(high, l.last);
      EXPECT_EQ(count * l.per, l.last - l.first + 1);
      if (l.spans) {
        EXPECT_EQ(count, l.spans - 1);
      }
    }
    // The last forward level prefetches the rows of spans 1 to R/4 - 1 as it writes them.
    for (const Expect& e : all)
      if (e.when == Moment::after_work) {
        EXPECT_EQ(e.first / 4, e.block);
        EXPECT_GE(e.block, 1);
      }
  }
}

}  // namespace
}  // namespace vok::test::ahead
