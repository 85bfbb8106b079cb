// The order in which the 3DNow minus routines of the radix-3 row counts take their first forward and their
// last inverse levels: class by class, a class being the rows with one remainder modulo the smallest
// distance of those levels, and a class of a group wider than two lines in parts of two lines. 48 rows,
// forward, classes modulo 4:
//
//   class 0, lines 0-1:  the radix-3 level on rows 0, 4, 8, 12 (with 16 and 32 on), then the next two
//                        levels on the sets of rows 0, 4, 8, ... of their blocks
//   class 0, lines 2-3:  the same sets again
//   ...
//   class 3, lines 2-3:  ... on rows 3, 7, 11, 15 and their sets
//   then the last level, which writes the rows
//
// A group is {first level, last level, classes}, the levels as the pass meets them (`two_pass/order.h`).
// The other row counts, and every plus routine, run their levels one after the other.
#pragma once

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/order.h"

namespace vok::sse2::scratch16k_3dn {

constexpr LevelOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  switch (rows) {
    // Forward: the radix-3 level and the two after it by classes of 4; inverse: the three levels after the
    // pair level by classes of 2.
    case 48:
      return {.forward = {{kOuter, at(4), 4}}, .inverse = {{at(2), kOuter, 2}}};
    // Forward as with 48 rows; inverse: the level at distance 8 and the radix-3 level, classes of 8.
    case 96:
      return {.forward = {{kOuter, at(4), 4}}, .inverse = {{at(8), kOuter, 8}}};
    // Forward: the radix-3 level and the two after it, classes of 16; inverse: the two levels before the
    // radix-3 level and that one, classes of 8.
    case 192:
      return {.forward = {{kOuter, at(16), 16}}, .inverse = {{at(8), kOuter, 8}}};
    // Inverse: the level at distance 32 and the radix-3 level, classes of 32.
    case 384:
      return {.inverse = {{at(32), kOuter, 32}}};
  }
  return {};
}

}  // namespace vok::sse2::scratch16k_3dn
