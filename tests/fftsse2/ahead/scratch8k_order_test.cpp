// The minus routines with rows of 8192 doubles take the rows of one residue through the levels at large
// distances, one line pair at a time, before the next residue; the plus routines run level after level.
#include <gtest/gtest.h>

#include "fftsse2/ahead/scratch8k.h"
#include "fftsse2/ahead/scratch8k_order.h"

namespace vok::test::ahead::scratch8k {
namespace {

using order::Numbering;
using order::Residues;
using order::Visit;

/// The levels of each row count that go by residues, as the levels of the row count are numbered: those
/// with a factor 3, 5 or 7 number each step of their level plans (forward 1, inverse 5, ...); those of a
/// power of two number their levels from the real split and from the pair level.
struct Order {
  int rows;
  Numbering numbering;
  Residues forward, inverse;
};

constexpr Order kOrders[] = {
    // radix 5: forward 1 to 5 by residues c modulo 4; inverse 5 to 7 by residues s modulo 8
    {80, Numbering::each_step, {1, 5, 4}, {5, 7, 8}},
    // radix 3: the classes γ, modulo 4 forward (forward 1 to 5) and 8 inverse (inverse 5 to 7)
    {96, Numbering::each_step, {1, 5, 4}, {5, 7, 8}},
    // radix 7: the sweeps j modulo 4 through forward 1 to 6; ρ modulo 8 through inverse 5 to 7
    {112, Numbering::each_step, {1, 6, 4}, {5, 7, 8}},
    // the real split and the radix-4 levels at 16 and 4 by r0 modulo 4; radix 4 at 8 and the merge modulo 8
    {128, Numbering::each_level, {1, 3, 4}, {3, 4, 8}},
    // radix 5: forward 1 to 5 modulo 16; inverse 5 to 9 modulo 8
    {160, Numbering::each_step, {1, 5, 16}, {5, 9, 8}},
    // radix 3: forward 1 to 5 by classes modulo 16; inverse 5 to 9 modulo 8
    {192, Numbering::each_step, {1, 5, 16}, {5, 9, 8}},
    // radix 7: forward 1 to 6 by r0 modulo 16; inverse 5 to 9 by ρ modulo 8
    {224, Numbering::each_step, {1, 6, 16}, {5, 9, 8}},
    // the real split, radix 4 at 32 and radix 2 at 16 modulo 16; radix 2 at 8, radix 4 at 16, merge modulo 8
    {256, Numbering::each_level, {1, 3, 16}, {3, 5, 8}},
};

const Order& order_of(int rows) {
  for (const Order& order : kOrders)
    if (order.rows == rows) return order;
  throw std::invalid_argument("no order for " + std::to_string(rows) + " rows");
}

TEST(Scratch8kOrder, RunsEachMemberInTheOrderOfItsLevels) {
  for (const Member& member : members()) {
    if (member.minus) {
      const Order& order = order_of(member.rows);
      order::expect_order(member.routine, order.numbering, order.forward, order.inverse);
    } else {
      order::expect_order(member.routine, Numbering::each_level, {}, {});
    }
  }
}

/// The sets of one residue on one line pair, as the levels name their rows.
std::vector<Visit> sweep(std::initializer_list<std::vector<Visit>> levels) {
  std::vector<Visit> all;
  for (const std::vector<Visit>& level : levels) all.insert(all.end(), level.begin(), level.end());
  return all;
}

/// `count` sets of a step, rows `first`, `first + stride`, ..., in block `block`.
std::vector<Visit> sets(int step, int block, int first, int stride, int count) {
  std::vector<Visit> out;
  for (int k = 0; k < count; ++k) out.push_back({step, block, first + k * stride, 0, 2});
  return out;
}

TEST(Scratch8kOrder, TakesOneResidueThroughTheForwardLevelsAtLargeDistancesOnALinePair) {
  // 128 rows, r0 = 1: the real split on rows 1 + 4k and 65 + 4k (k < 16); radix 4 at 16 on the sets 1 + 4k
  // (k < 4) of block 0, then 64 rows further on; radix 4 at 4 on the sets 16b + 1 (b < 8).
  std::vector<Visit> radix4_at_4 = sets(3, 0, 1, 0, 1);
  for (int b = 1; b < 8; ++b) radix4_at_4.push_back({4, b - 1, 16 * b + 1, 0, 2});
  const std::vector<Visit> want =
      sweep({sets(0, 0, 1, 4, 16), sets(1, 0, 1, 4, 4), sets(2, 0, 65, 4, 4), radix4_at_4});
  const std::vector<Visit> seen =
      order::residue_pass(order::visits_of("fft_sse2_minus_1048576_p11_l8_c512", true), 4, 1, want.size());
  const std::optional<std::string> difference = order::first_difference(seen, want);
  EXPECT_FALSE(difference.has_value()) << *difference;
}

TEST(Scratch8kOrder, TakesOneClassThroughTheLastInverseLevelsOnALinePair) {
  // 96 rows, γ = 3: inverse 5 on the set r = 3; inverse 6 on r = 3 of blocks 1 and 2 (rows 32j + 3);
  // inverse 7 on r = 3 + 8k (k < 4).
  const std::vector<Visit> want =
      sweep({sets(4, 0, 3, 0, 1), {{5, 0, 35, 0, 2}, {5, 1, 67, 0, 2}}, sets(6, 0, 3, 8, 4)});
  const std::vector<Visit> seen =
      order::residue_pass(order::visits_of("fft_sse2_minus_786432_p11_l8_c257", false), 8, 3, want.size());
  const std::optional<std::string> difference = order::first_difference(seen, want);
  EXPECT_FALSE(difference.has_value()) << *difference;
}

/// The classes of the look-ahead in the levels that go together, by row count and direction.
struct ClassesOf {
  int rows;
  bool forward;
  order::Classes classes;
};

const ClassesOf kClasses[] = {
    // Radix 5: the rows of the last column, 10 at the start of each residue sweep c; inverse, 3 rows at the
    // start of each sweep s after the 18 of inverse 4.
    {80, true, {0, 4, 40, 10, 4}},
    {80, false, {4, 6, 18, 3, 8}},
    {160, true, {0, 4, 60, 4, 16}},
    {160, false, {4, 8, 38, 8, 8}},
    // Radix 3: forward, class γ owns 13 rows from 44 + 13γ, 4 requested in forward 1, 4 in forward 3 and 5
    // in forward 5; inverse, 3 rows from 22 + 3γ, 2 requested in inverse 6 and 1 in inverse 7.
    {96, true, {0, 4, 44, 13, 4, {{0, 0, 3}, {2, 4, 7}, {4, 8, 12}}}},
    {96, false, {4, 6, 22, 3, 8, {{5, 0, 1}, {6, 2, 2}}}},
    // Forward, 2 rows from 116 + 2γ requested in forward 3; inverse, 12 rows from 46 + 12γ, 4 requested in
    // inverse 8 and 8 in inverse 9.
    {192, true, {0, 4, 116, 2, 16, {{2, 0, 1}}}},
    {192, false, {4, 8, 46, 12, 8, {{7, 0, 3}, {8, 4, 11}}}},
    // Radix 7: each j sweep 14 rows from 56, each ρ sweep 5 rows from 22; with 224 rows each r0 sweep 6
    // rows from 72, each ρ sweep 14 from 56.
    {112, true, {0, 5, 56, 14, 4}},
    {112, false, {4, 6, 22, 5, 8}},
    {224, true, {0, 5, 72, 6, 16}},
    {224, false, {4, 8, 56, 14, 8}},
    // Powers of two: each residue sweep r0 first touches 16 rows from 64 + 16r0, then requests them, piece j
    // while it works on line pair j; inverse, 4 rows from 32 + 4r0.
    {128, true, {0, 4, 64, 16, 4}},
    {128, false, {4, 6, 32, 4, 8}},
};

TEST(Scratch8kOrder, TouchesEachClassAsItBeginsAndRequestsItsRowsWithTheirLinePairs) {
  for (const Member& member : members()) {
    if (!member.minus || !member.looks_ahead) continue;
    for (const ClassesOf& of : kClasses)
      if (of.rows == member.rows) order::expect_by_class(member.routine, of.forward, of.classes);
  }
}

}  // namespace
}  // namespace vok::test::ahead::scratch8k
