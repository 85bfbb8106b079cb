// The look-ahead expectations of the 32K-row prefetchw members, held against the walk through one group of
// the minus member of 1024 rows, against the split of every member's I and F derived from its levels, and
// against what every group must cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fftsse2/ahead/scratch32k_3dn.h"

namespace vok::test::ahead {

void PrintTo(Moment when, std::ostream* out) {
  *out << (when == Moment::start ? "start" : when == Moment::after_work ? "after_work" : "free");
}

void PrintTo(Hint hint, std::ostream* out) { *out << (hint == Hint::touch ? "touch" : "prefetch"); }

namespace scratch32k_3dn {
namespace {

/// One level (or levels run together) of the walk through a group of the 1024-row minus member: rows
/// first to last, `per` rows for each of `pieces` blocks but block 0, or for each of `pieces` steps.
struct Level {
  Pass pass;
  int level;
  int first, last;
  bool steps;
  int pieces, per;
};

// The walk, level by level: inverse rows 0 to 538, forward rows 522 to 1023.
constexpr Level kWalk[] = {
    {Pass::inverse, 2, 0, 126, false, 128, 1},    // distance 2, 8-row blocks
    {Pass::inverse, 3, 127, 250, false, 32, 4},   // distance 8, 32-row blocks
    {Pass::inverse, 4, 251, 538, true, 32, 9},    // distances 32, 64 and 256 together
    {Pass::forward, 1, 522, 777, true, 64, 4},    // distances 512, 128 and 64 together
    {Pass::forward, 4, 778, 897, false, 16, 8},   // distance 16, 64-row blocks
    {Pass::forward, 5, 898, 1023, false, 64, 2},  // distance 4, 16-row blocks
};
constexpr int kLastForward = 6;

Member member(const std::string& routine) {
  for (const Member& member : members())
    if (member.routine == routine) return member;
  ADD_FAILURE() << "no member " << routine;
  return {};
}

const char* name(Pass pass) { return pass == Pass::inverse ? "inverse" : "forward"; }
const char* name(Hint hint) { return hint == Hint::touch ? "touch" : "prefetch"; }

std::vector<int> rows_of(const Expect& expect) {
  std::vector<int> rows;
  for (int row = expect.first; row < expect.end; row += expect.every) rows.push_back(row);
  return rows;
}

/// Rows given `hint` in `pass`, each as often as it is given it.
std::multiset<int> rows_given(const std::vector<Expect>& all, Pass pass, Hint hint) {
  std::multiset<int> rows;
  for (const Expect& expect : all)
    if (expect.pass == pass && expect.hint == hint)
      for (int row : rows_of(expect)) rows.insert(row);
  return rows;
}

TEST(Scratch32k3dnAhead, EachLevelOf1024RowsLooksAheadAtTheRowsAndCountsOfTheWalk) {
  const std::vector<Expect> all = expected(member("fft_sse2_minus_33554432_p13_l2_c1024_3dn"));
  for (const Level& level : kWalk) {
    for (Hint hint : {Hint::touch, Hint::prefetch}) {
      SCOPED_TRACE(std::string(name(level.pass)) + " level " + std::to_string(level.level) + " " +
                   name(hint));
      std::map<int, std::vector<int>> by_piece;
      for (const Expect& expect : all) {
        if (expect.pass != level.pass || expect.level != level.level || expect.hint != hint) continue;
        const int piece = level.steps ? expect.step : expect.block;
        EXPECT_EQ(level.steps ? expect.block : expect.step, kFree) << "rows " << expect.first;
        if (level.steps && hint == Hint::touch) {
          EXPECT_EQ(expect.when, Moment::start) << "step " << piece;
        }
        for (int row : rows_of(expect)) by_piece[piece].push_back(row);
      }
      EXPECT_FALSE(by_piece.contains(0) && !level.steps) << "block 0 has rows from " << by_piece[0].front();
      EXPECT_EQ(by_piece.size(), level.pieces - (level.steps ? 0 : 1));
      int next = level.first;
      for (int piece = level.steps ? 0 : 1; piece < level.pieces; ++piece) {
        const std::vector<int> rows = by_piece.contains(piece) ? by_piece.at(piece) : std::vector<int>{};
        EXPECT_EQ(rows.size(), level.per) << (level.steps ? "step " : "block ") << piece;
        for (int row : rows) EXPECT_EQ(row, next++) << (level.steps ? "step " : "block ") << piece;
      }
      EXPECT_EQ(next, level.last + 1);
    }
  }
}

TEST(Scratch32k3dnAhead, The1024RowsLookAheadNowhereButInTheLevelsOfTheWalk) {
  const std::vector<Expect> all = expected(member("fft_sse2_minus_33554432_p13_l2_c1024_3dn"));
  for (const Expect& expect : all) {
    const bool walked = std::any_of(std::begin(kWalk), std::end(kWalk), [&](const Level& level) {
      return level.pass == expect.pass && level.level == expect.level;
    });
    const bool last =
        expect.pass == Pass::forward && expect.level == kLastForward && expect.hint == Hint::prefetch;
    EXPECT_TRUE(walked || last) << name(expect.pass) << " level " << expect.level << " " << name(expect.hint)
                                << " rows " << expect.first;
  }
}

// What every group must cover: its look-ahead steps, in the inverse levels and in the forward levels but the
// last, reach every row at least once, the inverse ones starting at row 0; each is one touch and one
// prefetch. The last forward level touches nothing and prefetches each quad of rows that it writes once;
// a minus member skips the first quad there.
TEST(Scratch32k3dnAhead, EveryGroupLooksAheadOverEveryRow) {
  for (const Member& member : members()) {
    if (!member.looks_ahead) continue;
    SCOPED_TRACE(member.routine);
    const std::vector<Expect> all = expected(member);
    int last = 0;
    for (const Expect& expect : all)
      if (expect.pass == Pass::forward) last = std::max(last, expect.level);
    std::set<int> stepped;
    std::multiset<int> written;
    for (const Expect& expect : all) {
      EXPECT_GE(expect.first, 0);
      EXPECT_LE(expect.end, member.rows);
      EXPECT_FALSE(expect.pass == Pass::inverse && expect.level == 1) << "rows from " << expect.first;
      if (expect.pass == Pass::forward && expect.level == last) {
        EXPECT_EQ(expect.hint, Hint::prefetch) << "rows from " << expect.first;
        EXPECT_EQ(expect.first, 4 * expect.block) << "quad " << expect.block;
        EXPECT_EQ(expect.end, 4 * expect.block + 4) << "quad " << expect.block;
        for (int row : rows_of(expect)) written.insert(row);
      } else if (expect.hint == Hint::prefetch) {
        for (int row : rows_of(expect)) stepped.insert(row);
      }
    }
    EXPECT_EQ(stepped.size(), member.rows);
    EXPECT_EQ(*stepped.rbegin(), member.rows - 1);
    const int unwritten = member.minus ? 4 : 0;
    EXPECT_EQ(written.size(), member.rows - unwritten);
    EXPECT_EQ(std::set<int>(written.begin(), written.end()).size(), member.rows - unwritten);
    EXPECT_EQ(*written.begin(), unwritten);
    EXPECT_EQ(rows_given(all, Pass::inverse, Hint::touch).count(0), 1u);
    for (Pass pass : {Pass::inverse, Pass::forward}) {
      const std::multiset<int> touched = rows_given(all, pass, Hint::touch);
      const std::multiset<int> prefetched = rows_given(all, pass, Hint::prefetch);
      EXPECT_TRUE(std::includes(prefetched.begin(), prefetched.end(), touched.begin(), touched.end()))
          << name(pass) << ": a row touched with no prefetch";
    }
  }
}

/// One loop's share of a pass as derived from the member's levels: `per` rows for each of `pieces` blocks
/// from block `first` (B), for each step (S) or base row (R) of levels that run together or of a loop that
/// names its own number, or in the whole level (L, one sweep without blocks).
struct Piece {
  int level;
  char kind;
  int first, pieces, per;
};

/// A member's shape with its I and F, the rows of its two walks, and one split of them that its loops
/// hold: a fixed number for each block of a loop, the same at each step. Only one fits the inverse of 80,
/// 96, 112, 448, 640 and 768 rows and the forward of 80 to 128 and 320 rows, with the special block empty
/// (512 rows inverse then keeps none in levels 2 and 3); elsewhere the walk's rates, one row for every eight
/// row slots of a block, choose among several, and a member may take another.
struct Split {
  bool minus;
  int rows, inverse, forward;
  std::vector<Piece> inverse_pieces, forward_pieces;
};

// clang-format off
const Split kSplits[] = {
    {true, 80, 42, 40, {{2, 'B', 1, 9, 2}, {3, 'S', 0, 8, 3}}, {{1, 'S', 0, 4, 10}}},
    {true, 96, 46, 52, {{2, 'B', 1, 11, 2}, {3, 'S', 0, 8, 3}}, {{1, 'S', 0, 4, 13}}},
    // 66 steps over rows 0 to 61: level 2 takes rows 0 to 25, the sets rows 22 to 61.
    {true, 112, 62, 56, {{2, 'B', 1, 13, 2}, {3, 'S', 0, 8, 5}}, {{1, 'S', 0, 4, 14}}},
    {true, 128, 64, 64, {{2, 'B', 1, 15, 1}, {3, 'B', 1, 3, 4}, {4, 'L', 0, 1, 37}}, {{1, 'S', 0, 4, 16}}},
    {true, 320, 171, 150, {{2, 'B', 1, 39, 1}, {3, 'B', 1, 9, 4}, {4, 'S', 0, 32, 3}},
     {{1, 'S', 0, 16, 7}, {4, 'B', 1, 19, 2}}},
    {true, 384, 187, 198, {{2, 'B', 1, 47, 1}, {3, 'B', 1, 11, 4}, {4, 'S', 0, 32, 3}},
     {{1, 'L', 0, 1, 64}, {2, 'B', 0, 1, 16}, {2, 'B', 1, 1, 32}, {3, 'B', 1, 5, 8}, {4, 'B', 1, 23, 2}}},
    {true, 448, 277, 286, {{2, 'B', 1, 55, 2}, {3, 'B', 1, 13, 3}, {4, 'S', 0, 32, 4}},
     {{1, 'R', 0, 64, 2}, {2, 'B', 0, 1, 8}, {2, 'B', 1, 1, 16}, {2, 'B', 2, 1, 32}, {3, 'B', 1, 6, 8},
      {4, 'B', 1, 27, 2}}},
    {true, 512, 256, 256, {{2, 'B', 1, 63, 0}, {3, 'B', 1, 15, 0}, {4, 'S', 0, 32, 8}},
     {{1, 'L', 0, 1, 106}, {2, 'B', 1, 1, 32}, {3, 'B', 1, 7, 8}, {4, 'B', 1, 31, 2}}},
    {true, 640, 347, 303, {{2, 'B', 1, 79, 1}, {3, 'B', 1, 19, 4}, {4, 'S', 0, 32, 6}},
     {{1, 'S', 0, 64, 3}, {4, 'B', 1, 9, 8}, {5, 'B', 1, 39, 1}}},
    {true, 768, 411, 374, {{2, 'B', 1, 95, 1}, {3, 'B', 1, 23, 4}, {4, 'S', 0, 32, 7}},
     {{1, 'S', 0, 64, 3}, {4, 'B', 1, 11, 8}, {5, 'B', 1, 47, 2}}},
    {true, 896, 443, 470, {{2, 'B', 1, 111, 1}, {3, 'B', 1, 27, 4}, {4, 'S', 0, 32, 7}},
     {{1, 'S', 0, 64, 4}, {4, 'B', 1, 13, 8}, {5, 'B', 1, 55, 2}}},
    {true, 1024, 539, 502, {{2, 'B', 1, 127, 1}, {3, 'B', 1, 31, 4}, {4, 'S', 0, 32, 9}},
     {{1, 'S', 0, 64, 4}, {4, 'B', 1, 15, 8}, {5, 'B', 1, 63, 2}}},
    {false, 96, 56, 40, {{2, 'B', 0, 12, 1}, {3, 'B', 0, 3, 4}, {4, 'L', 0, 1, 32}},
     {{1, 'L', 0, 1, 16}, {2, 'B', 0, 1, 4}, {2, 'B', 1, 1, 8}, {3, 'B', 0, 6, 2}}},
    {false, 128, 64, 64, {{2, 'B', 0, 16, 1}, {3, 'B', 0, 4, 4}, {4, 'L', 0, 1, 32}},
     {{1, 'L', 0, 1, 32}, {2, 'B', 0, 2, 8}, {3, 'B', 0, 8, 2}}},
    {false, 384, 208, 176, {{2, 'B', 0, 48, 1}, {3, 'B', 0, 12, 4}, {4, 'B', 0, 3, 16}, {5, 'L', 0, 1, 64}},
     {{1, 'L', 0, 1, 32}, {2, 'B', 0, 1, 16}, {2, 'B', 1, 1, 32}, {3, 'B', 0, 6, 8}, {4, 'B', 0, 24, 2}}},
    {false, 512, 256, 256, {{2, 'B', 0, 64, 1}, {3, 'B', 0, 16, 4}, {4, 'B', 0, 4, 16}, {5, 'L', 0, 1, 64}},
     {{1, 'L', 0, 1, 64}, {2, 'B', 0, 2, 32}, {3, 'B', 0, 8, 8}, {4, 'B', 0, 32, 2}}},
    {false, 768, 400, 368,
     {{2, 'B', 0, 96, 1}, {3, 'B', 0, 24, 4}, {4, 'B', 0, 6, 16}, {5, 'B', 0, 3, 32}, {6, 'L', 0, 1, 16}},
     {{1, 'L', 0, 1, 32}, {2, 'B', 0, 1, 32}, {2, 'B', 1, 1, 64}, {3, 'B', 0, 3, 32}, {4, 'B', 0, 12, 8},
      {5, 'B', 0, 48, 1}}},
    {false, 1024, 512, 512,
     {{2, 'B', 0, 128, 1}, {3, 'B', 0, 32, 4}, {4, 'B', 0, 8, 16}, {5, 'B', 0, 4, 32}, {6, 'L', 0, 1, 0}},
     {{1, 'L', 0, 1, 0}, {2, 'B', 0, 2, 64}, {3, 'B', 0, 4, 32}, {4, 'B', 0, 16, 8}, {5, 'B', 0, 64, 2}}},
};
// clang-format on

const Split& split_of(const Member& member) {
  for (const Split& split : kSplits)
    if (split.minus == member.minus && split.rows == member.rows) return split;
  throw std::invalid_argument("no split for " + member.routine);
}

const std::vector<Piece>& pieces_of(const Split& split, Pass pass) {
  return pass == Pass::inverse ? split.inverse_pieces : split.forward_pieces;
}

/// The look-ahead steps of a pass, from its I or F alone: the 112-row minus inverse takes 66 over its 62
/// rows, rows 0 to 25 and then 22 to 61.
int steps_of(const Split& split, Pass pass) {
  if (pass == Pass::forward) return split.forward;
  return split.minus && split.rows == 112 ? 66 : split.inverse;
}

const char* name(detail::Share share) {
  switch (share) {
    case detail::Share::blocks:
      return "B";
    case detail::Share::steps:
      return "S";
    case detail::Share::base_rows:
      return "R";
    case detail::Share::level:
      return "L";
  }
  return "?";
}

TEST(Scratch32k3dnAhead, EachMembersSplitAddsUpToItsIAndFExactly) {
  for (const Split& split : kSplits) {
    for (Pass pass : {Pass::inverse, Pass::forward}) {
      int rows = 0;
      for (const Piece& piece : pieces_of(split, pass)) rows += piece.pieces * piece.per;
      EXPECT_EQ(rows, steps_of(split, pass))
          << (split.minus ? "minus " : "plus ") << split.rows << " " << name(pass);
    }
  }
  for (const Member& member : members()) {
    if (!member.looks_ahead) continue;
    const Split& split = split_of(member);
    const detail::Counts& counts = detail::counts_of(member);
    EXPECT_EQ(counts.inverse, split.inverse) << member.routine;
    EXPECT_EQ(counts.forward, split.forward) << member.routine;
  }
}

// Each member's loops are those of its split above, piece by piece, with the numbers that the odd levels fix
// themselves (their rows per base row or step) where they fix them.
TEST(Scratch32k3dnAhead, EachMembersLoopsHoldItsSplit) {
  for (const Member& member : members()) {
    if (!member.looks_ahead) continue;
    for (Pass pass : {Pass::inverse, Pass::forward}) {
      SCOPED_TRACE(member.routine + " " + name(pass));
      const detail::Loops loops_of_pass = loops(member, pass);
      const std::vector<Piece>& pieces = pieces_of(split_of(member), pass);
      ASSERT_EQ(loops_of_pass.size(), pieces.size());
      for (std::size_t i = 0; i < loops_of_pass.size(); ++i) {
        const detail::Loop& loop = loops_of_pass[i];
        EXPECT_EQ(loop.level, pieces[i].level) << "loop " << i;
        EXPECT_EQ(name(loop.share), std::string(1, pieces[i].kind)) << "level " << loop.level;
        EXPECT_EQ(loop.first, pieces[i].first) << "level " << loop.level;
        EXPECT_EQ(loop.pieces, pieces[i].pieces) << "level " << loop.level;
        if (loop.per > 0) {
          EXPECT_EQ(loop.per, pieces[i].per) << "level " << loop.level;
        }
      }
    }
  }
}

TEST(Scratch32k3dnAhead, MembersWithTheShortRowTailLookNowhere) {
  const std::set<std::string> without = {
      "fft_sse2_minus_20971520_p13_l2_3dn", "fft_sse2_minus_25165824_p13_l2_3dn",
      "fft_sse2_plus_25165824_p13_l2_3dn",  "fft_sse2_minus_29360128_p13_l2_3dn",
      "fft_sse2_minus_33554432_p13_l2_3dn", "fft_sse2_plus_33554432_p13_l2_3dn"};
  std::set<std::string> names;
  for (const Member& member : members()) {
    names.insert(member.routine);
    EXPECT_EQ(member.looks_ahead, !without.contains(member.routine)) << member.routine;
    EXPECT_EQ(expected(member).empty(), !member.looks_ahead) << member.routine;
  }
  EXPECT_EQ(names.size(), 30u);
}

}  // namespace
}  // namespace scratch32k_3dn
}  // namespace vok::test::ahead
