// The order in which pass 1 of the scratch routines with 16K-double rows visits the sets of one column group,
// held against the order that their levels fix, written here in the levels' own terms.
//
// Levels count from 1 in the order the pass runs them. Where levels go together, a residue (or class) at a
// time and a line pair at a time, a table lists the sets that one residue visits on one line pair, level by
// level, as the first rows of the sets: the residue plus `offset + i * stride` for i < `count`. 192 minus
// rows, inverse, residues ρ of 8:
//
//   level 3 (radix 2 at distance 8)    ρ + 16m, m = 0 .. 11
//   level 4 (radix 4 at distance 16)   ρ, ρ + 8 (block 0), ρ + 64, ρ + 72, ρ + 128, ρ + 136
//   level 5 (radix 3 at distance 64)   ρ + 8k, k = 0 .. 7
//
// so residue 0 does, on lines 0 and 1, the sets of rows 0, 16, ..., 176, then 0, 8, 64, 72, 128, 136, then
// 0, 8, ..., 56, and the same again on lines 2 and 3. Where the levels name no rows of their own (those that
// the members up to 2.5M take from the routines with 8K-double rows), a residue visits every set of its
// levels whose first row has that residue, level by level in the order of their rows. Every other level runs
// set after set in the order of its blocks, each set on all lines of the group.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fftsse2/narrow_member.h"
#include "fftsse2/recorder.h"
#include "fftsse2/scratch16k_3dn/members.h"
#include "fftsse2/scratch16k_lower/members.h"
#include "fftsse2/scratch16k_upper/members.h"
#include "fftsse2/two_pass/pass1.h"

namespace vok::test {
namespace {

/// The sets of one level that a residue visits on a line pair: rows residue + offset + i × stride.
struct Sets {
  int level, offset, count = 1, stride = 0;
};

/// Levels first to last, taken together by residues modulo `modulus`; a modulus of 0: none. No sets: all the
/// sets of those levels whose first rows have the residue.
struct Together {
  int first = 0, last = 0, modulus = 0;
  std::vector<Sets> sets;
};

struct Order {
  const char* routine;
  const sse2::Member& member;
  bool three_dnow;
  Together inverse, forward;
};

// 192 minus rows, SSE2 and 3DNow: forward, residues r0 of 16 through the radix-3 level and levels 2 and 3
// (the twelve rows r0 + 16κ); inverse, residues ρ of 8 through levels 3 to 5 (the 24 rows ρ + 8κ).
const Together kInverse192 = {
    3, 5, 8, {{3, 0, 12, 16}, {4, 0, 2, 8}, {4, 64, 2, 8}, {4, 128, 2, 8}, {5, 0, 8, 8}}};
const Together kForward192 = {
    1, 3, 16, {{1, 0, 4, 16}, {2, 0, 2, 16}, {2, 64, 2, 16}, {3, 0}, {3, 32, 5, 32}}};
// 320 rows: inverse, R of 32 through level 4 (its real block R, the units R + 64 and R + 192) and the radix-5
// level (R' = R, R + 32); forward, R0 of 16 through the five steps of the first level, which the plan counts
// as three levels: radix 5 and the real radix 4 on R0 + 16κ, the units on R0 + 16κ + 64, the first radix 4
// on R0, the units on R0 + 64m.
const Together kInverse320 = {4, 5, 32, {{4, 0}, {4, 64}, {4, 192}, {5, 0, 2, 32}}};
const Together kForward320 = {
    1, 3, 16, {{1, 0, 4, 16}, {2, 0, 4, 16}, {2, 64, 4, 16}, {3, 0}, {3, 64, 4, 64}}};
// 384, 448 and 512 rows, inverse: R (or j) of 32 through level 4 and the outer level.
const Together kInverse384 = {4, 5, 32, {{4, 0}, {4, 128, 2, 128}, {5, 0, 4, 32}}};
const Together kInverse448 = {4, 5, 32, {{4, 0}, {4, 64, 3, 128}, {5, 0, 2, 32}}};
const Together kInverse512 = {4, 5, 32, {{4, 0}, {4, 128, 3, 128}, {5, 0, 4, 32}}};
// The 3DNow rows of 48 and 96 (whose levels called 4 and 5 are the third and fourth that run): forward,
// classes c of 4 through the radix-3 level and the next two; inverse, classes of 2 (48) or 8 (96) through the
// levels after the pair level (48) or the last two (96).
const Together kForward48 = {1, 3, 4, {{1, 0, 4, 4}, {2, 0, 2, 4}, {2, 16, 2, 4}, {3, 0}, {3, 8, 5, 8}}};
const Together kInverse48 = {
    2, 4, 2, {{2, 0, 12, 4}, {3, 0, 2, 2}, {3, 16, 2, 2}, {3, 32, 2, 2}, {4, 0, 8, 2}}};
const Together kForward96 = {1, 3, 4, {{1, 0, 8, 4}, {2, 0, 4, 4}, {2, 32, 4, 4}, {3, 0}, {3, 16, 5, 16}}};
const Together kInverse96 = {3, 4, 8, {{3, 0}, {3, 32, 2, 32}, {4, 0, 4, 8}}};

// The members up to 2.5M, with the levels of the 8K-row routines: forward, the outer level and the two after
// it by residues of 4 (16 with 160 rows); inverse, the levels from distance 2 by residues of 2 (up to 64
// rows), or from distance 8 by residues of 8.
const Together kForwardBy4 = {1, 3, 4, {}}, kForwardBy16 = {1, 3, 16, {}};
const Together kInverseBy2 = {2, 4, 2, {}}, kInverseBy8 = {3, 4, 8, {}}, kInverse160 = {3, 5, 8, {}};

const std::vector<Order>& orders() {
  namespace upper = sse2::scratch16k_upper;
  namespace lower = sse2::scratch16k_lower;
  namespace dnow = sse2::scratch16k_3dn;
  static const std::vector<Order> table = {
      {"fft_sse2_minus_655360_p12_l4_c1024", lower::fft_sse2_minus_655360_p12_l4_c1024.member, false,
       kInverseBy2, kForwardBy4},
      {"fft_sse2_minus_786432_p12_l4_c1024", lower::fft_sse2_minus_786432_p12_l4_c1024.member, false,
       kInverseBy2, kForwardBy4},
      {"fft_sse2_minus_917504_p12_l4_c1024", lower::fft_sse2_minus_917504_p12_l4_c1024.member, false,
       kInverseBy2, kForwardBy4},
      {"fft_sse2_minus_1048576_p12_l2_c1024", lower::fft_sse2_minus_1048576_p12_l2_c1024.member, false,
       kInverseBy2, kForwardBy4},
      {"fft_sse2_plus_1048576_p12_l8_c2048", lower::fft_sse2_plus_1048576_p12_l8_c2048.member, false, {}, {}},
      {"fft_sse2_minus_1310720_p12_l8_c257", lower::fft_sse2_minus_1310720_p12_l8_c257.member, false,
       kInverseBy8, kForwardBy4},
      {"fft_sse2_minus_1572864_p12_l8_c512", lower::fft_sse2_minus_1572864_p12_l8_c512.member, false,
       kInverseBy8, kForwardBy4},
      {"fft_sse2_minus_1572864_p12_l2_c257", lower::fft_sse2_minus_1572864_p12_l2_c257.member, false,
       kInverseBy8, kForwardBy4},
      {"fft_sse2_minus_1835008_p12_l8_c512", lower::fft_sse2_minus_1835008_p12_l8_c512.member, false,
       kInverseBy8, kForwardBy4},
      {"fft_sse2_minus_2097152_p12_l4_c256", lower::fft_sse2_minus_2097152_p12_l4_c256.member, false,
       kInverseBy8, kForwardBy4},
      {"fft_sse2_minus_2621440_p12_l8_c512", lower::fft_sse2_minus_2621440_p12_l8_c512.member, false,
       kInverse160, kForwardBy16},
      {"fft_sse2_minus_3145728_p12_l8_c512", lower::fft_sse2_minus_3145728_p12_l8_c512.member, false,
       kInverse192, kForward192},
      {"fft_sse2_minus_3145728_p12_l2", lower::fft_sse2_minus_3145728_p12_l2.member, false, kInverse192,
       kForward192},
      {"fft_sse2_plus_3145728_p12_l4_c512", lower::fft_sse2_plus_3145728_p12_l4_c512.member, false, {}, {}},
      {"fft_sse2_minus_3670016_p12_l8_c1024",
       lower::fft_sse2_minus_3670016_p12_l8_c1024.member,
       false,
       {},
       {}},
      {"fft_sse2_minus_4194304_p12_l8_c1024",
       upper::fft_sse2_minus_4194304_p12_l8_c1024.member,
       false,
       {},
       {}},
      {"fft_sse2_minus_5242880_p12_l8_c1024", upper::fft_sse2_minus_5242880_p12_l8_c1024.member, false,
       kInverse320, kForward320},
      {"fft_sse2_minus_5242880_p12_l2", upper::fft_sse2_minus_5242880_p12_l2.member, false, kInverse320,
       kForward320},
      {"fft_sse2_minus_6291456_p12_l4_c1024",
       upper::fft_sse2_minus_6291456_p12_l4_c1024.member,
       false,
       kInverse384,
       {}},
      {"fft_sse2_plus_6291456_p12_l8_c2048", upper::fft_sse2_plus_6291456_p12_l8_c2048.member, false, {}, {}},
      {"fft_sse2_minus_7340032_p12_l8_c2048",
       upper::fft_sse2_minus_7340032_p12_l8_c2048.member,
       false,
       kInverse448,
       {}},
      {"fft_sse2_minus_8388608_p12_l8_c2048",
       upper::fft_sse2_minus_8388608_p12_l8_c2048.member,
       false,
       kInverse512,
       {}},
      {"fft_sse2_plus_8388608_p12_l4_c1024", upper::fft_sse2_plus_8388608_p12_l4_c1024.member, false, {}, {}},
      {"fft_sse2_minus_786432_p12_l4_3dn", dnow::fft_sse2_minus_786432_p12_l4_3dn.member, true, kInverse48,
       kForward48},
      {"fft_sse2_plus_786432_p12_l4_3dn", dnow::fft_sse2_plus_786432_p12_l4_3dn.member, true, {}, {}},
      {"fft_sse2_minus_1572864_p12_l2_3dn", dnow::fft_sse2_minus_1572864_p12_l2_3dn.member, true, kInverse96,
       kForward96},
      {"fft_sse2_minus_3145728_p12_l2_3dn", dnow::fft_sse2_minus_3145728_p12_l2_3dn.member, true, kInverse192,
       kForward192},
      {"fft_sse2_minus_6291456_p12_l8_c1024_3dn",
       dnow::fft_sse2_minus_6291456_p12_l8_c1024_3dn.member,
       true,
       kInverse384,
       {}},
      {"fft_sse2_minus_6291456_p12_l2_3dn",
       dnow::fft_sse2_minus_6291456_p12_l2_3dn.member,
       true,
       kInverse384,
       {}},
      {"fft_sse2_minus_8388608_p12_l8_c1024_3dn",
       dnow::fft_sse2_minus_8388608_p12_l8_c1024_3dn.member,
       true,
       {},
       {}},
  };
  return table;
}

/// A set's work on some lines, by its level and its first row.
struct Seen {
  int level, row, first_line, lines;

  bool operator==(const Seen&) const = default;
};

std::string text(const Seen& seen) {
  std::ostringstream out;
  out << "level " << seen.level << ", set of row " << seen.row << ", lines " << seen.first_line << " to "
      << seen.first_line + seen.lines - 1;
  return out.str();
}

/// The level of each step of a direction, counted from 1 as the pass runs them.
std::vector<int> levels_of(const sse2::Steps& steps) {
  std::vector<int> levels;
  for (int i = 0; i < steps.size(); ++i)
    levels.push_back(i == 0 ? 1 : levels.back() + (steps[i].level != steps[i - 1].level));
  return levels;
}

/// What the levels fix: the grouped ones from the table, the others set by set.
std::vector<Seen> expected(const sse2::Member& member, const sse2::Steps& steps, const Together& together) {
  const std::vector<int> levels = levels_of(steps);
  std::vector<Seen> out;
  for (int i = 0; i < steps.size(); ++i) {
    const int level = levels[i];
    if (together.modulus != 0 && level >= together.first && level <= together.last) {
      if (i > 0 && levels[i - 1] == level) continue;
      if (level != together.first) continue;
      for (int residue = 0; residue < together.modulus; ++residue)
        for (int line = 0; line < member.lines; line += 2) {
          for (const Sets& sets : together.sets)
            for (int k = 0; k < sets.count; ++k)
              out.push_back({sets.level, residue + sets.offset + k * sets.stride, line, 2});
          if (!together.sets.empty()) continue;
          for (int j = i; j < steps.size() && levels[j] <= together.last; ++j)
            sse2::for_each_set(steps[j], [&](int row) {
              if (row % together.modulus == residue) out.push_back({levels[j], row, line, 2});
            });
        }
      continue;
    }
    sse2::for_each_set(steps[i], [&](int row) { out.push_back({level, row, 0, member.lines}); });
  }
  return out;
}

template <class V>
std::vector<Recorder::Visit> visits_of(const NarrowMember& narrow, bool forward) {
  constexpr sse2::Group kGroup{16, 32};
  const sse2::Pass1<V> pass1(narrow.member, narrow.number);
  Recorder::take();
  forward ? pass1.pass1_forward_levels(kGroup, pass1.words(kGroup)) : pass1.pass1_inverse_levels(kGroup);
  return Recorder::take_visits();
}

std::vector<Seen> seen(const Order& order, bool forward) {
  const NarrowMember narrow(order.member);
  const std::vector<Recorder::Visit> visits = order.three_dnow ? visits_of<RecordedThreeDNow>(narrow, forward)
                                                               : visits_of<RecordedPrefetch>(narrow, forward);
  const sse2::Plan plan = sse2::make_plan(order.member.sign, order.member.rows, sse2::Walk::scratch_columns);
  const std::vector<int> levels = levels_of(forward ? plan.forward : plan.inverse);
  std::vector<Seen> out;
  for (const Recorder::Visit& visit : visits)
    out.push_back({levels.at(visit.step), visit.row, visit.first_line, visit.lines});
  return out;
}

void expect_order(const Order& order, bool forward) {
  const sse2::Plan plan = sse2::make_plan(order.member.sign, order.member.rows, sse2::Walk::scratch_columns);
  const std::vector<Seen> want =
      expected(order.member, forward ? plan.forward : plan.inverse, forward ? order.forward : order.inverse);
  const std::vector<Seen> got = seen(order, forward);
  const char* pass = forward ? "forward" : "inverse";
  for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
    if (want[i] != got[i]) {
      ADD_FAILURE() << order.routine << ", " << pass << " visit " << i << ": the levels fix " << text(want[i])
                    << ", the code visits " << text(got[i]);
      return;
    }
  EXPECT_EQ(got.size(), want.size()) << order.routine << ", " << pass << ": visits";
}

TEST(Scratch16kOrder, VisitsTheSetsOfEachPassInTheOrderOfItsLevels) {
  for (const Order& order : orders()) {
    expect_order(order, false);
    expect_order(order, true);
  }
}

}  // namespace
}  // namespace vok::test
