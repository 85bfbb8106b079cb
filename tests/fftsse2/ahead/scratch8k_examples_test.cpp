// The look-ahead places of the routines with rows of 8192 doubles, held against the same design counted
// another way: the run of rows that each member's inverse and forward parts walk, how often the radix-5
// levels visit a row, the rows that the radix-3 and radix-7 levels treat apart, and single places worked
// out by hand.
#include "fftsse2/ahead/scratch8k.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace vok::test::ahead {
namespace {

using scratch8k::expected;

const Member& member(const std::string& routine) {
  static const std::vector<Member> all = scratch8k::members();
  for (const Member& m : all)
    if (m.routine == routine) return m;
  ADD_FAILURE() << "no member " << routine;
  return all.front();
}

/// The forward level that writes the number: the last one that the expectations name.
int last_level(const std::vector<Expect>& all) {
  int last = 0;
  for (const Expect& e : all)
    if (e.pass == Pass::forward) last = std::max(last, e.level);
  return last;
}

/// How many places (level and block) give `row` the hint; line-pair steps of one place count once.
std::map<int, int> visits(const std::vector<Expect>& all, Pass pass, Hint hint,
                          bool (*keep)(int level, int last)) {
  std::set<std::tuple<int, int, int, Moment>> seen;  // row, level, block, when
  std::map<int, int> count;
  const int last = last_level(all);
  for (const Expect& e : all) {
    if (e.pass != pass || e.hint != hint || !keep(e.level, last)) continue;
    for (int row = e.first; row < e.end; row += e.every)
      if (seen.insert({row, e.level, e.block, e.when}).second) ++count[row];
  }
  return count;
}

bool any_level(int, int) { return true; }
bool before_last(int level, int last) { return level < last; }
bool last_only(int level, int last) { return level == last; }

/// Rows first to last, each `times` times.
std::map<int, int> rows(int first, int last, int times = 1) {
  std::map<int, int> all;
  for (int row = first; row <= last; ++row) all[row] = times;
  return all;
}

std::map<int, int> add(std::map<int, int> a, const std::map<int, int>& b) {
  for (const auto& [row, n] : b) a[row] += n;
  return a;
}

struct Runs {
  const char* routine;
  bool looks_ahead;
  int inverse_first = 0, inverse_last = 0, forward_first = 0, forward_last = 0;
};

// Each member's runs: the rows touched and requested by the inverse levels, and by the forward levels before
// the last; the last forward level requests rows 4 (plus members: 0) to w - 1 again.
constexpr Runs kMemberRuns[] = {
    {"fft_sse2_minus_655360_p11_l8_c256", true, 0, 41, 40, 79},
    {"fft_sse2_minus_655360_p11_l2", true, 0, 41, 40, 79},
    {"fft_sse2_minus_786432_p11_l8_c257", true, 0, 45, 44, 95},
    {"fft_sse2_minus_786432_p11_l4_c256", true, 0, 45, 44, 95},
    {"fft_sse2_plus_786432_p11_l8_c512", true, 0, 55, 56, 95},
    {"fft_sse2_plus_786432_p11_l4_c256", true, 0, 55, 56, 95},
    {"fft_sse2_plus_786432_p11_l2", false},
    {"fft_sse2_minus_917504_p11_l8_c257", true, 0, 61, 56, 111},
    {"fft_sse2_minus_917504_p11_l4_c256", true, 0, 61, 56, 111},
    {"fft_sse2_minus_917504_p11_l2", false},
    {"fft_sse2_minus_1048576_p11_l8_c512", true, 0, 63, 64, 127},
    {"fft_sse2_minus_1048576_p11_l4_c256", true, 0, 63, 64, 127},
    {"fft_sse2_minus_1048576_p11_l2", false},
    {"fft_sse2_plus_1048576_p11_l8_c512", true, 0, 63, 64, 127},
    {"fft_sse2_plus_1048576_p11_l4_c256", true, 0, 63, 64, 127},
    {"fft_sse2_plus_1048576_p11_l2", false},
    {"fft_sse2_minus_1310720_p11_l4_c256", true, 0, 101, 60, 159},
    {"fft_sse2_minus_1310720_p11_l2", false},
    {"fft_sse2_minus_1572864_p11_l2_c256", true, 0, 141, 116, 191},
    {"fft_sse2_minus_1572864_p11_l2", false},
    {"fft_sse2_plus_1572864_p11_l2_c256", true, 0, 103, 104, 191},
    {"fft_sse2_plus_1572864_p11_l2", false},
    {"fft_sse2_minus_1835008_p11_l2_c256", true, 0, 167, 72, 223},
    {"fft_sse2_minus_1835008_p11_l2", false},
    {"fft_sse2_minus_2097152_p11_l2", false},
    {"fft_sse2_plus_2097152_p11_l2", false},
};

/// Each row of `count` once.
std::map<int, int> once(std::map<int, int> count) {
  for (auto& [row, n] : count) n = 1;
  return count;
}

/// The rows whose counts differ, as "row 26: 1, not 2; ...", or nothing.
std::string differences(const std::map<int, int>& got, const std::map<int, int>& want) {
  std::map<int, std::pair<int, int>> both;
  for (const auto& [row, n] : got) both[row].first = n;
  for (const auto& [row, n] : want) both[row].second = n;
  std::string text;
  for (const auto& [row, n] : both)
    if (n.first != n.second)
      text += "row " + std::to_string(row) + ": " + std::to_string(n.first) + ", not " +
              std::to_string(n.second) + "; ";
  return text;
}

TEST(Scratch8kAhead, InverseAndForwardRunsMatchEachMembersRuns) {
  ASSERT_EQ(scratch8k::members().size(), std::size(kMemberRuns));
  for (const Runs& runs : kMemberRuns) {
    SCOPED_TRACE(runs.routine);
    const Member& m = member(runs.routine);
    ASSERT_EQ(m.looks_ahead, runs.looks_ahead);
    const std::vector<Expect> all = expected(m);
    if (!runs.looks_ahead) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    const std::map<int, int> inverse = rows(runs.inverse_first, runs.inverse_last);
    const std::map<int, int> forward = rows(runs.forward_first, runs.forward_last);
    EXPECT_EQ(differences(once(visits(all, Pass::inverse, Hint::touch, any_level)), inverse), "");
    EXPECT_EQ(differences(once(visits(all, Pass::inverse, Hint::prefetch, any_level)), inverse), "");
    EXPECT_EQ(differences(once(visits(all, Pass::forward, Hint::touch, any_level)), forward), "");
    EXPECT_EQ(differences(once(visits(all, Pass::forward, Hint::prefetch, before_last)), forward), "");
    EXPECT_EQ(
        differences(visits(all, Pass::forward, Hint::prefetch, last_only), rows(m.minus ? 4 : 0, m.rows - 1)),
        "");
    EXPECT_EQ(differences(visits(all, Pass::forward, Hint::touch, last_only), {}), "");
  }
}

TEST(Scratch8kAhead, RadixFiveRowsAreTouchedAndPrefetchedAsOftenAsItsLevelsVisitThem) {
  struct Case {
    const char* routine;
    int inverse_last, untouched_last, rows;  // inverse 0..; forward 4..untouched_last once; then twice
  };
  for (const Case& c : {Case{"fft_sse2_minus_655360_p11_l8_c256", 41, 39, 80},
                        Case{"fft_sse2_minus_655360_p11_l2", 41, 39, 80},
                        Case{"fft_sse2_minus_1310720_p11_l4_c256", 101, 59, 160}}) {
    SCOPED_TRACE(c.routine);
    const std::vector<Expect> all = expected(member(c.routine));
    EXPECT_EQ(differences(visits(all, Pass::inverse, Hint::touch, any_level), rows(0, c.inverse_last)), "");
    EXPECT_EQ(differences(visits(all, Pass::inverse, Hint::prefetch, any_level), rows(0, c.inverse_last)),
              "");
    EXPECT_EQ(differences(visits(all, Pass::forward, Hint::touch, any_level),
                          rows(c.untouched_last + 1, c.rows - 1)),
              "");
    EXPECT_EQ(differences(visits(all, Pass::forward, Hint::prefetch, any_level),
                          add(rows(4, c.untouched_last), rows(c.untouched_last + 1, c.rows - 1, 2))),
              "");
  }
}

TEST(Scratch8kAhead, OnlyRows22To25OfTheRadixSevenInverseAreRequestedTwice) {
  for (const char* routine : {"fft_sse2_minus_917504_p11_l8_c257", "fft_sse2_minus_917504_p11_l4_c256"}) {
    SCOPED_TRACE(routine);
    std::map<int, int> want = rows(0, 61);
    for (int row = 22; row <= 25; ++row) want[row] = 2;
    EXPECT_EQ(differences(visits(expected(member(routine)), Pass::inverse, Hint::prefetch, any_level), want),
              "");
  }
  const std::vector<Expect> wide = expected(member("fft_sse2_minus_1835008_p11_l2_c256"));
  EXPECT_EQ(differences(visits(wide, Pass::inverse, Hint::prefetch, any_level), rows(0, 167)), "");
}

TEST(Scratch8kAhead, PlusInverseAndForwardTogetherCoverEveryRowOnce) {
  for (const char* routine : {"fft_sse2_plus_786432_p11_l8_c512", "fft_sse2_plus_786432_p11_l4_c256",
                              "fft_sse2_plus_1572864_p11_l2_c256", "fft_sse2_plus_1048576_p11_l8_c512",
                              "fft_sse2_plus_1048576_p11_l4_c256"}) {
    SCOPED_TRACE(routine);
    const Member& m = member(routine);
    const std::vector<Expect> all = expected(m);
    for (Hint hint : {Hint::touch, Hint::prefetch})
      EXPECT_EQ(differences(add(visits(all, Pass::inverse, hint, any_level),
                                visits(all, Pass::forward, hint, before_last)),
                            rows(0, m.rows - 1)),
                "");
  }
}

/// The rows that get the hint at each block (class) of one level, with their line-pair steps folded.
std::map<int, std::set<int>> rows_by_block(const std::vector<Expect>& all, Pass pass, int level, Hint hint) {
  std::map<int, std::set<int>> by_block;
  for (const Expect& e : all)
    if (e.pass == pass && e.level == level && e.hint == hint)
      for (int row = e.first; row < e.end; row += e.every) by_block[e.block].insert(row);
  return by_block;
}

TEST(Scratch8kAhead, RadixThreeMinusClassesShareTheirRowsAmongTheirLevels) {
  struct Case {
    const char* routine;
    Pass pass;
    int level;
    Hint hint;
    int blocks, first_block;  // the level's blocks (classes, or the blocks of a node level) and the first one
    int first_row, per_block;  // block first_block + k owns rows first_row + per_block * k on ...
    int from, to;              // ... of which the level takes these, counted from the block's first row
  };
  constexpr Case kCases[] = {
      {"fft_sse2_minus_786432_p11_l8_c257", Pass::inverse, 4, Hint::touch, 11, 1, 0, 2, 0, 2},
      {"fft_sse2_minus_786432_p11_l8_c257", Pass::inverse, 5, Hint::touch, 8, 0, 22, 3, 0, 3},
      {"fft_sse2_minus_786432_p11_l8_c257", Pass::inverse, 6, Hint::prefetch, 8, 0, 22, 3, 0, 2},
      {"fft_sse2_minus_786432_p11_l8_c257", Pass::inverse, 7, Hint::prefetch, 8, 0, 22, 3, 2, 3},
      {"fft_sse2_minus_786432_p11_l4_c256", Pass::forward, 1, Hint::touch, 4, 0, 44, 13, 0, 13},
      {"fft_sse2_minus_786432_p11_l4_c256", Pass::forward, 1, Hint::prefetch, 4, 0, 44, 13, 0, 4},
      {"fft_sse2_minus_786432_p11_l4_c256", Pass::forward, 3, Hint::prefetch, 4, 0, 44, 13, 4, 8},
      {"fft_sse2_minus_786432_p11_l4_c256", Pass::forward, 5, Hint::prefetch, 4, 0, 44, 13, 8, 13},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::inverse, 4, Hint::prefetch, 23, 1, 0, 2, 0, 2},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::inverse, 5, Hint::touch, 8, 0, 46, 12, 0, 12},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::inverse, 8, Hint::prefetch, 8, 0, 46, 12, 0, 4},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::inverse, 9, Hint::prefetch, 8, 0, 46, 12, 4, 12},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::forward, 1, Hint::touch, 16, 0, 116, 2, 0, 2},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::forward, 3, Hint::prefetch, 16, 0, 116, 2, 0, 2},
      {"fft_sse2_minus_1572864_p11_l2_c256", Pass::forward, 7, Hint::touch, 11, 1, 148, 4, 0, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.routine) + " level " + std::to_string(c.level));
    std::map<int, std::set<int>> want;
    for (int k = 0; k < c.blocks; ++k)
      for (int i = c.from; i < c.to; ++i) want[c.first_block + k].insert(c.first_row + c.per_block * k + i);
    EXPECT_EQ(rows_by_block(expected(member(c.routine)), c.pass, c.level, c.hint), want);
  }
}

struct Sample {
  const char* routine;
  Pass pass;
  int level, block, step;
  Moment when;
  Hint hint;
  int row;
  bool named;  // whether the levels put the row's hint at this place
};

bool names(const std::vector<Expect>& all, const Sample& s) {
  for (const Expect& e : all)
    if (e.pass == s.pass && e.level == s.level && e.block == s.block && e.step == s.step &&
        e.when == s.when && e.hint == s.hint && s.row >= e.first && s.row < e.end &&
        (s.row - e.first) % e.every == 0)
      return true;
  return false;
}

constexpr Pass I = Pass::inverse;
constexpr Pass F = Pass::forward;
constexpr Hint T = Hint::touch;
constexpr Hint P = Hint::prefetch;
constexpr Moment S = Moment::start;
constexpr Moment A = Moment::free;

// Places worked out by hand from the levels, row by row.
constexpr Sample kSamples[] = {
    // 192 rows, minus: inverse 4 node (j, s); classes of 12 rows from 46; forward classes of 2 rows from 116,
    // forward 7 node (b, r) from 148, forward 9 block b.
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 4, 1, 0, S, T, 0, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 4, 23, 1, S, P, 45, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 5, 0, kFree, S, T, 57, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 8, 0, 0, A, P, 49, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 9, 0, 0, A, P, 50, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 8, 0, 0, A, P, 50, false},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 8, 7, 0, A, P, 130, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 9, 7, 0, A, P, 141, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", I, 9, 6, 0, A, P, 141, false},
    {"fft_sse2_minus_1572864_p11_l2_c256", F, 1, 15, kFree, S, T, 147, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", F, 3, 15, 0, A, P, 146, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", F, 7, 1, 0, S, P, 148, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", F, 7, 11, 3, S, T, 191, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", F, 9, 47, 0, A, P, 188, true},
    {"fft_sse2_minus_1572864_p11_l2_c256", F, 9, 0, 0, A, P, 0, false},
    // 96 rows, minus, 8 lines: classes of 3 rows from 22 and of 13 rows from 44, piece q in line pair q.
    {"fft_sse2_minus_786432_p11_l8_c257", I, 4, 11, 1, S, T, 21, true},
    {"fft_sse2_minus_786432_p11_l8_c257", I, 5, 7, kFree, S, T, 45, true},
    {"fft_sse2_minus_786432_p11_l8_c257", I, 6, 7, 3, A, P, 44, true},
    {"fft_sse2_minus_786432_p11_l8_c257", I, 7, 7, 3, A, P, 45, true},
    {"fft_sse2_minus_786432_p11_l8_c257", I, 6, 7, 3, A, P, 45, false},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 1, 3, kFree, S, T, 95, true},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 1, 0, 0, A, P, 47, true},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 1, 0, 0, A, P, 48, false},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 3, 1, 1, A, P, 61, true},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 5, 3, 2, A, P, 95, true},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 7, 23, 3, A, P, 92, true},
    {"fft_sse2_minus_786432_p11_l8_c257", F, 7, 1, 4, A, P, 4, false},
    {"fft_sse2_minus_786432_p11_l4_c256", F, 7, 1, 1, A, P, 4, true},
    {"fft_sse2_minus_786432_p11_l4_c256", F, 7, 1, 2, A, P, 4, false},
    // 128 rows, minus: 32 rows in inverse 2, sweeps of 4 rows from 32 and of 16 rows from 64.
    {"fft_sse2_minus_1048576_p11_l8_c512", I, 2, kFree, kFree, A, T, 31, true},
    {"fft_sse2_minus_1048576_p11_l8_c512", I, 3, 7, kFree, S, T, 63, true},
    {"fft_sse2_minus_1048576_p11_l8_c512", F, 1, 3, kFree, S, T, 112, true},
    {"fft_sse2_minus_1048576_p11_l8_c512", F, 1, 0, 0, A, P, 79, true},
    {"fft_sse2_minus_1048576_p11_l8_c512", F, 1, 2, 3, A, P, 100, true},
    {"fft_sse2_minus_1048576_p11_l4_c256", F, 1, 2, 3, A, P, 100, false},
    {"fft_sse2_minus_1048576_p11_l8_c512", F, 4, 31, kFree, A, P, 127, true},
    {"fft_sse2_minus_1048576_p11_l8_c512", F, 4, 0, kFree, A, P, 0, false},
    // Plus: runs by level; the last level prefetches rows 0 to 3 as well.
    {"fft_sse2_plus_1048576_p11_l4_c256", I, 4, kFree, kFree, A, T, 32, true},
    {"fft_sse2_plus_1048576_p11_l4_c256", I, 3, kFree, kFree, A, T, 32, false},
    {"fft_sse2_plus_1048576_p11_l4_c256", F, 4, 0, kFree, A, P, 0, true},
    {"fft_sse2_plus_1572864_p11_l2_c256", I, 5, kFree, kFree, A, P, 103, true},
    {"fft_sse2_plus_1572864_p11_l2_c256", I, 4, kFree, kFree, A, P, 71, true},
    {"fft_sse2_plus_1572864_p11_l2_c256", F, 1, kFree, kFree, A, T, 104, true},
    {"fft_sse2_plus_1572864_p11_l2_c256", F, 5, 47, kFree, A, P, 191, true},
    {"fft_sse2_plus_786432_p11_l8_c512", F, 2, kFree, kFree, A, T, 83, true},
    // Radix 5: a row per row set of inverse 4, then sweeps; forward sweeps, forward 7 row sets of 160 rows.
    {"fft_sse2_minus_655360_p11_l2", I, 4, 9, 1, A, T, 17, true},
    {"fft_sse2_minus_655360_p11_l2", I, 5, 7, kFree, S, T, 41, true},
    {"fft_sse2_minus_655360_p11_l2", F, 1, 3, kFree, S, T, 79, true},
    {"fft_sse2_minus_655360_p11_l2", F, 7, 19, kFree, A, P, 79, true},
    {"fft_sse2_minus_1310720_p11_l4_c256", I, 4, 19, 1, A, P, 37, true},
    {"fft_sse2_minus_1310720_p11_l4_c256", I, 5, 7, kFree, S, T, 101, true},
    {"fft_sse2_minus_1310720_p11_l4_c256", F, 1, 15, kFree, S, T, 123, true},
    {"fft_sse2_minus_1310720_p11_l4_c256", F, 7, 9, 3, S, T, 159, true},
    {"fft_sse2_minus_1310720_p11_l4_c256", F, 9, 39, kFree, A, P, 159, true},
    // Radix 7: inverse 3 and 4, then sweeps; forward sweeps; forward 7 and 8 of 224 rows.
    {"fft_sse2_minus_917504_p11_l8_c257", I, 3, kFree, kFree, A, P, 25, true},
    {"fft_sse2_minus_917504_p11_l8_c257", I, 5, 0, kFree, A, P, 22, true},
    {"fft_sse2_minus_917504_p11_l8_c257", I, 5, 7, kFree, A, T, 61, true},
    {"fft_sse2_minus_917504_p11_l8_c257", F, 1, 3, kFree, A, T, 111, true},
    {"fft_sse2_minus_917504_p11_l8_c257", F, 8, 27, kFree, A, P, 108, true},
    {"fft_sse2_minus_1835008_p11_l2_c256", I, 5, 7, kFree, A, T, 154, true},
    {"fft_sse2_minus_1835008_p11_l2_c256", F, 1, 15, kFree, A, T, 162, true},
    {"fft_sse2_minus_1835008_p11_l2_c256", F, 7, kFree, kFree, A, P, 168, true},
    {"fft_sse2_minus_1835008_p11_l2_c256", F, 10, 55, kFree, A, P, 223, true},
};

TEST(Scratch8kAhead, PlacesSingleRowsWhereTheirLevelsPutThem) {
  for (const Sample& s : kSamples)
    EXPECT_EQ(names(expected(member(s.routine)), s), s.named)
        << s.routine << (s.pass == I ? " inverse " : " forward ") << s.level << " block " << s.block
        << " step " << s.step << (s.hint == T ? " touch" : " prefetch") << " of row " << s.row;
}

}  // namespace
}  // namespace vok::test::ahead
