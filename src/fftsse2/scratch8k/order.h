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
// A group is {first level, last level, residues}, the levels as the pass meets them (`two_pass/order.h`).
#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/order.h"

namespace vok::sse2::scratch8k {

/// The groups of one row count.
struct RowOrder {
  int rows;
  Together forward, inverse;
};

/// Forward, the outer level and the two after it go by residues modulo 4, or 16 from 160 rows on. Inverse,
/// the levels from distance 2 (up to 64 rows) or distance 8 on go by residues modulo 2 or 8; before them the
/// pair level and, from 80 rows on, the radix-4 level at distance 2 run block by block.
// clang-format off
inline constexpr RowOrder kMinusOrders[] = {
    // rows  forward                 inverse
    {40,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},  // radix 5
    {48,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},  // radix 3
    {56,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},  // radix 7
    {64,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},  // real split, radix 4 at 8, radix 2 at 4; radix 2 at 2 to the real merge
    {80,  {kOuter, at(4), 4},   {at(8), kOuter, 8}},
    {96,  {kOuter, at(4), 4},   {at(8), kOuter, 8}},
    {112, {kOuter, at(4), 4},   {at(8), kOuter, 8}},
    {128, {kOuter, at(4), 4},   {at(8), kOuter, 8}},  // real split, radix 4 at 16 and 4; radix 4 at 8, real merge
    {160, {kOuter, at(16), 16}, {at(8), kOuter, 8}},
    {192, {kOuter, at(16), 16}, {at(8), kOuter, 8}},
    {224, {kOuter, at(16), 16}, {at(8), kOuter, 8}},
    {256, {kOuter, at(16), 16}, {at(8), kOuter, 8}},  // real split, radix 4 at 32, radix 2 at 16; radix 2 at 8 to the merge
};
// clang-format on

/// The levels of a direction, as the pass meets them.
constexpr std::vector<LevelName> levels_of(const Steps& steps) {
  std::vector<LevelName> levels;
  for (int i = 0; i < steps.size(); ++i)
    if (i == 0 || steps[i].level != steps[i - 1].level)
      levels.push_back(steps[i].level == kOuterLevel ? kOuter : at(steps[i].distance));
  return levels;
}

constexpr bool same(const Together& a, const Together& b) {
  return a.first.distance == b.first.distance && a.last.distance == b.last.distance && a.modulus == b.modulus;
}

/// The table says what the rule above says.
constexpr bool follows_the_rule(const RowOrder& order) {
  const Plan plan = make_plan(Sign::minus, order.rows, Walk::scratch_columns);
  const std::vector<LevelName> forward = levels_of(plan.forward), inverse = levels_of(plan.inverse);
  const int forward_modulus = order.rows >= 160 ? 16 : 4, inverse_modulus = order.rows >= 80 ? 8 : 2;
  return same(order.forward, {kOuter, forward[2], forward_modulus}) &&
         forward[2].distance == forward_modulus &&
         same(order.inverse, {at(inverse_modulus), kOuter, inverse_modulus}) &&
         inverse.back().distance == kOuter.distance;
}

static_assert(std::ranges::all_of(kMinusOrders, follows_the_rule));

/// The order of the levels of `rows` rows; the plus levels run one after the other.
constexpr LevelOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  for (const RowOrder& row : kMinusOrders)
    if (row.rows == rows) return {.forward = {row.forward}, .inverse = {row.inverse}};
  throw std::invalid_argument("no order for these rows");
}

}  // namespace vok::sse2::scratch8k
