// The order in which the minus routines with rows of 8192 doubles run the steps of one column group, and so
// do those with rows of 16384 doubles that take the same levels (40, 48, 56 and 64 rows).
//
// The levels at large distances go by residues of their rows: the rows of one residue are taken through
// several levels one line pair at a time before the next residue, so that the work in hand stays on a few
// rows of the scratch buffer. The levels at short distances run block by block, every line of a set at once.
// With 128 rows:
//
//   forward   residue 0, lines 0-1: real split on rows 0, 4, .., 60 (with 64 on), radix 4 at 16 on 0, 4, 8,
//                                   12 and 64, .., 76, radix 4 at 4 on 0, 16, .., 112
//             residue 0, lines 2-3: the same sets
//             residues 1, 2, 3 likewise; then the last level block by block
//   inverse   the pair level, then radix 4 at 2 block by block; then residues 0 to 7 through radix 4 at 8 and
//             the real merge
//
// Steps are counted as `make_plan` gives them; a group is {first step, steps, residues}.
#pragma once

#include <algorithm>
#include <stdexcept>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/order.h"

namespace vok::sse2::scratch8k {

/// The groups of one row count.
struct RowOrder {
  int rows;
  StepGroup forward, inverse;
};

/// Forward, the outer level and the two after it go by residues modulo 4, or 16 from 160 rows on; the
/// radix-7 rows do their second level in three steps, so their group has six. Inverse, the levels from
/// distance 2 (up to 64 rows) or distance 8 on go by residues modulo 2 or 8; before them the pair level and,
/// from 80 rows on, the radix-4 level at distance 2 run block by block.
// clang-format off
inline constexpr RowOrder kMinusOrders[] = {
    // rows  forward     inverse
    {40,  {0, 5, 4},  {2, 5, 2}},  // radix 5: forward 1 to 5; inverse 3 to 7
    {48,  {0, 5, 4},  {2, 5, 2}},  // radix 3: forward 1 to 5; inverse 3 to 7
    {56,  {0, 6, 4},  {2, 5, 2}},  // radix 7: forward 1 to 6; inverse 3 to 7
    {64,  {0, 5, 4},  {2, 5, 2}},  // real split, radix 4 at 8, radix 2 at 4; radix 2 at 2 to the real merge
    {80,  {0, 5, 4},  {4, 3, 8}},  // radix 5: forward 1 to 5; inverse 5 to 7
    {96,  {0, 5, 4},  {4, 3, 8}},  // radix 3: forward 1 to 5; inverse 5 to 7
    {112, {0, 6, 4},  {4, 3, 8}},  // radix 7: forward 1 to 6; inverse 5 to 7
    {128, {0, 5, 4},  {4, 3, 8}},  // real split, radix 4 at 16 and 4; radix 4 at 8, real merge
    {160, {0, 5, 16}, {4, 5, 8}},  // radix 5: forward 1 to 5; inverse 5 to 9
    {192, {0, 5, 16}, {4, 5, 8}},  // radix 3: forward 1 to 5; inverse 5 to 9
    {224, {0, 6, 16}, {4, 5, 8}},  // radix 7: forward 1 to 6; inverse 5 to 9
    {256, {0, 5, 16}, {4, 5, 8}},  // real split, radix 4 at 32, radix 2 at 16; radix 2 at 8 to the merge
};
// clang-format on

/// The steps of the outer forward level and of the two levels after it.
constexpr int outer_three_levels(const Steps& steps) {
  int count = 1, levels = 1;
  for (; count < steps.size(); ++count) {
    levels += steps[count].level != steps[count - 1].level;
    if (levels > 3) break;
  }
  return count;
}

/// The first inverse step at `distance`.
constexpr int first_at(const Steps& steps, int distance) {
  int step = 0;
  while (steps[step].distance != distance) ++step;
  return step;
}

/// The table says what the rule above says.
constexpr bool follows_the_rule(const RowOrder& order) {
  const Plan plan = make_plan(Sign::minus, order.rows, Walk::scratch_columns);
  const int inverse_first = first_at(plan.inverse, order.inverse.modulus);
  return order.forward.first == 0 && order.forward.count == outer_three_levels(plan.forward) &&
         order.forward.modulus == (order.rows >= 160 ? 16 : 4) && order.inverse.first == inverse_first &&
         order.inverse.count == plan.inverse.size() - inverse_first &&
         order.inverse.modulus == (order.rows >= 80 ? 8 : 2);
}

static_assert(std::ranges::all_of(kMinusOrders, follows_the_rule));

/// The order of the levels of `rows` rows; the plus levels run one after the other.
constexpr PassOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  for (const RowOrder& row : kMinusOrders)
    if (row.rows == rows) return {.forward = {row.forward}, .inverse = {row.inverse}};
  throw std::invalid_argument("no order for these rows");
}

}  // namespace vok::sse2::scratch8k
