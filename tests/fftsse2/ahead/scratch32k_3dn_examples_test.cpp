// The look-ahead expectations of the 32K-row prefetchw members, held against the walk through one group of
// the minus member of 1024 rows and against what every group must cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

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

// Typed in from the walk: inverse rows 0 to 538, forward rows 522 to 1023.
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
// prefetch. The last forward level makes no touches and prefetches, once each, the row quads it writes,
// from row 4 on in the minus members.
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
