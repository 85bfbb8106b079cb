// The order in which the minus routines with rows of 4096 doubles run the steps of one column group.
//
// The first three forward levels, and the inverse levels after the first (from 80 rows on: after the second),
// run as residue passes: the rows of one residue go through those levels one line pair at a time, the lower
// line first, before the next residue. The look-ahead walks one block of rows for each pass. With 80 rows
// and 8 lines, forward:
//
//   residue 0, lines 0-1:  F1 on the sets 0, 4, 8, 12   F2 on 0, 4, 8, 12 and 16, .., 28   F3 on 0 and 16b
//   residue 0, lines 2-3:  the same sets
//   ...
//   residue 3, lines 6-7:  F1 on 3, .., 15              ...                                 F3 on 3, 16b + 3
//   then the fused scatter, set by set over every line
//
// The plus routines run every level over the whole group. A group is {first level, last level, residues},
// the levels as the pass meets them (`two_pass/order.h`).
#pragma once

#include <stdexcept>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/order.h"

namespace vok::sse2::scratch4k {

/// The groups of one row count.
struct RowOrder {
  int rows;
  Together forward, inverse;
};

// clang-format off
inline constexpr RowOrder kMinusOrders[] = {
    // rows  F1 to F3                   inverse passes
    {40,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},  // I2 to I4 modulo 2
    {48,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},
    {56,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},
    {64,  {kOuter, at(4), 4},   {at(2), kOuter, 2}},
    {80,  {kOuter, at(4), 4},   {at(8), kOuter, 8}},  // I3 and I4 modulo 8; I2 over the whole group
    {96,  {kOuter, at(4), 4},   {at(8), kOuter, 8}},
    {112, {kOuter, at(4), 4},   {at(8), kOuter, 8}},
    {128, {kOuter, at(4), 4},   {at(8), kOuter, 8}},
    {192, {kOuter, at(16), 16}, {at(8), kOuter, 8}},  // F1 to F3 modulo 16, then F4 over the whole group; I3 to I5 modulo 8
};
// clang-format on

/// The order of the levels of `rows` rows.
constexpr LevelOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  for (const RowOrder& row : kMinusOrders)
    if (row.rows == rows) return {.forward = {row.forward}, .inverse = {row.inverse}};
  throw std::invalid_argument("no order for these rows");
}

}  // namespace vok::sse2::scratch4k
