// The expected look-ahead of the 3DNow scratch routines with rows of 16384 doubles, held against what their
// walks must do as a whole: meet or overlap, continue loop after loop, touch before they prefetch, and leave
// the first rows of a forward group to the two-row stream.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fftsse2/ahead/scratch16k_3dn.h"

namespace vok::test::ahead::scratch16k_3dn {
namespace {

bool in_stream(const Expect& e, const Walks& w) {
  return e.pass == Pass::forward && e.level == last_forward_level(w.rows);
}

int walk_rows(const std::vector<Rows>& loops) {
  int n = 0;
  for (const Rows& r : loops) n += r.last - r.first + 1;
  return n;
}

TEST(Scratch16k3dnAhead, HasTheMembersOfEachSignAndLineCount) {
  // Listed members by table and lines (the unlisted 8-line plus member among them), and the row counts.
  std::map<std::pair<bool, int>, int> by_sign_and_lines;
  std::set<std::string> names;
  for (const Member& m : members()) {
    ++by_sign_and_lines[{m.minus, m.lines}];
    names.insert(m.routine);
    EXPECT_GT(last_forward_level(m.rows), 0) << m.routine;
    EXPECT_TRUE(m.routine.find(m.minus ? "_minus_" : "_plus_") != std::string::npos) << m.routine;
    if (!m.routine.ends_with("_unref")) {
      EXPECT_NE(m.routine.find("_l" + std::to_string(m.lines) + "_"), std::string::npos) << m.routine;
    }
  }
  EXPECT_EQ(names.size(), 33u);
  const std::map<std::pair<bool, int>, int> table = {{{true, 2}, 14}, {{true, 4}, 4},  {{true, 8}, 4},
                                                     {{false, 2}, 7}, {{false, 4}, 1}, {{false, 8}, 3}};
  EXPECT_EQ(by_sign_and_lines, table);
}

TEST(Scratch16k3dnAhead, WalksMeetOrOverlapAndEachLoopContinuesTheLast) {
  // Ji + Jf >= R; rows R - Jf to Ji - 1 are walked in both passes of a group that runs both.
  for (const Walks& w : walks()) {
    const int ji = walk_rows(w.inverse), jf = walk_rows(w.forward);
    EXPECT_EQ(w.inverse.front().first, 0) << w.routine;
    EXPECT_EQ(w.inverse.back().last, ji - 1) << w.routine;
    EXPECT_EQ(w.forward.front().first, w.rows - jf) << w.routine;
    EXPECT_EQ(w.forward.back().last, w.rows - 1) << w.routine;
    EXPECT_GE(ji + jf, w.rows) << w.routine;
    for (const auto* loops : {&w.inverse, &w.forward})
      for (std::size_t i = 1; i < loops->size(); ++i)
        EXPECT_EQ((*loops)[i].first, (*loops)[i - 1].last + 1) << w.routine << " loop " << i;

    std::map<int, int> walked;
    for (const Expect& e : expected({w.routine, w.minus, w.rows, w.lines, true}))
      if (e.hint == Hint::touch)
        for (int r = e.first; r < e.end; ++r) ++walked[r];
    for (int r = 0; r < w.rows; ++r)
      EXPECT_EQ(walked[r], r >= w.rows - jf && r < ji ? 2 : 1) << w.routine << " row " << r;
  }
}

TEST(Scratch16k3dnAhead, EachWalkedRowIsTouchedBeforeItsLinePairsArePrefetched) {
  for (const Walks& w : walks()) {
    std::map<std::pair<Pass, int>, int> touches, pairs;
    for (const Expect& e : expected({w.routine, w.minus, w.rows, w.lines, true})) {
      if (in_stream(e, w)) continue;
      if (e.hint == Hint::touch) {
        EXPECT_EQ(e.when, Moment::start) << w.routine;
      }
      for (int r = e.first; r < e.end; ++r) ++(e.hint == Hint::touch ? touches : pairs)[{e.pass, r}];
    }
    for (const auto& [row, n] : pairs)
      EXPECT_EQ(n, touches.at(row) * w.lines / 2) << w.routine << " row " << row.second;
    EXPECT_EQ(touches.size(), pairs.size()) << w.routine;
  }
}

TEST(Scratch16k3dnAhead, TheTwoRowStreamFetchesEveryLineOfItsFourRowsOnce) {
  // Two iterations cover two lines of all four rows; after L iterations every line of the next group.
  for (const Walks& w : walks()) {
    std::map<int, std::set<int>> pairs_of_row;
    for (const Expect& e : expected({w.routine, w.minus, w.rows, w.lines, true})) {
      if (!in_stream(e, w)) continue;
      EXPECT_EQ(e.first / 4, e.block) << w.routine;
      EXPECT_EQ(e.first % 4, 2 * (e.step % 2)) << w.routine;
      for (int r = e.first; r < e.end; ++r)
        EXPECT_TRUE(pairs_of_row[r].insert(e.step / 2).second) << w.routine << " row " << r << " twice";
    }
    EXPECT_EQ(pairs_of_row.size(), static_cast<std::size_t>(w.rows - (w.minus ? 4 : 0))) << w.routine;
    for (const auto& [row, pairs] : pairs_of_row) {
      EXPECT_EQ(pairs.size(), static_cast<std::size_t>(w.lines / 2)) << w.routine << " row " << row;
      EXPECT_GE(row, w.minus ? 4 : 0) << w.routine;
    }
  }
}

TEST(Scratch16k3dnAhead, AForwardGroupLeavesTheFirstRowsToTheTwoRowStream) {
  // The two-row stream alone brings rows 0 to R - Jf - 1 of the next group, and in a minus member nothing
  // brings its rows 0 to 3.
  for (const Walks& w : walks()) {
    const int jf = walk_rows(w.forward);
    for (const Expect& e : expected({w.routine, w.minus, w.rows, w.lines, true})) {
      if (e.pass != Pass::forward) continue;
      if (!in_stream(e, w)) {
        EXPECT_GE(e.first, w.rows - jf) << w.routine;
      }
      if (w.minus) {
        EXPECT_GE(e.first, 4) << w.routine;
      }
    }
  }
}

TEST(Scratch16k3dnAhead, EachLoopOfTouchesFitsALoopOfItsWalk) {
  // A loop of k touches runs once per outer iteration, so some loop of the walk spans a multiple of k rows
  // (the 112-row inverse walk is given only as a whole).
  for (const Walks& w : walks()) {
    for (const auto& [k, loops] :
         {std::pair{w.inverse_touch_loop, &w.inverse}, {w.forward_touch_loop, &w.forward}}) {
      if (k == 0 || (w.rows == 112 && loops == &w.inverse)) continue;
      bool fits = false;
      for (const Rows& r : *loops) fits = fits || (r.last - r.first + 1) % k == 0;
      EXPECT_TRUE(fits) << w.routine << ": no loop of a multiple of " << k << " rows";
    }
  }
}

}  // namespace
}  // namespace vok::test::ahead::scratch16k_3dn
