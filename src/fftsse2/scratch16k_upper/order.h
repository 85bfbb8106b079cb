// The order in which the minus routines with rows of 16384 doubles from 3M on take the steps at the largest
// distances: residue by residue, a line pair at a time, so that the rows of one residue stay in the first-
// level cache through the levels that they alone link. 320 rows, inverse, residues modulo 32:
//
//   R = 0, lines 0-1:   level 4 on rows 0 (with 32), 64 (96, 128, 160), 192 (224, 256, 288)
//                       the outer level on rows 0 (64, ..., 256) and 32 (96, ..., 288)
//   R = 0, lines 2-3:   the same sets again
//   ...
//   R = 31, lines 6-7:  level 4 on rows 31, 95, 223; the outer level on rows 31 and 63
//
// A group is {first level, last level, residues}, the levels as the pass meets them (`two_pass/order.h`);
// the levels in the comments count from 1 in that order. The levels of the other row counts, and of every
// plus routine, run one after the other.
#pragma once

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/order.h"

namespace vok::sse2::scratch16k_upper {

constexpr LevelOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  switch (rows) {
    // Forward: the radix-3 level and levels 2 and 3, each residue's twelve rows r0 + 16κ; inverse: levels 3
    // and 4 and the radix-3 level, the 24 rows ρ + 8κ.
    case 192:
      return {.forward = {{kOuter, at(16), 16}}, .inverse = {{at(8), kOuter, 8}}};
    // Forward: the radix-5 level and the two after it, as one level of five steps on the 20 rows
    // R0 + 16κ + 64j; inverse: level 4 and the radix-5 level, the ten rows R + 32κ.
    case 320:
      return {.forward = {{kOuter, at(16), 16}}, .inverse = {{at(32), kOuter, 32}}};
    // Inverse: level 4 and the outer level of radix 3, 7 or 8, the rows R + 32κ.
    case 384:
    case 448:
    case 512:
      return {.inverse = {{at(32), kOuter, 32}}};
  }
  return {};
}

}  // namespace vok::sse2::scratch16k_upper
