// Where the radix-3 rows of 8192 doubles, and those of 48 and 96 rows of 16384, place the rows of their loops
// over several levels. Those follow the depth-first order of their levels: a class of residues is touched at
// its start, and requested in two later levels, each in the level that waits for its rows.
//
// Each table names, for one row count and direction, the rows of a residue and the steps that touch and
// request them, each step by its level (as `two_pass/order.h` names them) and its place among the level's
// steps. The number of residues is the modulus of the member's group, so that a table follows its order.
#pragma once

#include "fftsse2/two_pass/placement.h"

namespace vok::sse2::scratch8k {

/// A class of 2 owns 12 rows from 0 on; it requests 4 in inverse 6 and the other 8 in inverse 7.
constexpr LoopRun kClassesInverse48[] = {touches_only(burst_by_residue(at(2), 0, 12)),
                                         requests_only(by_residue({at(4), 1}, 1, 0, 4, 12)),
                                         requests_only(by_residue({kOuter}, 1, 4, 8, 12))};
/// A class of 4 owns 6 rows from 24 on: 4 requested in forward 1, 2 in forward 3.
constexpr LoopRun kClassesForward48[] = {touches_only(burst_by_residue(kOuter, 24, 6)),
                                         requests_only(by_residue({kOuter}, 1, 24, 4, 6)),
                                         requests_only(by_residue({at(8), 1}, 1, 28, 2, 6))};
/// A class of 8 owns 3 rows from 22 on: 2 requested in inverse 6, 1 in inverse 7.
constexpr LoopRun kClassesInverse96[] = {touches_only(burst_by_residue(at(8), 22, 3)),
                                         requests_only(by_residue({at(8), 1}, 1, 22, 2, 3)),
                                         requests_only(by_residue({kOuter}, 1, 24, 1, 3))};
/// A class of 4 owns 13 rows from 44 on: 4 requested in forward 1, 4 in forward 3, 5 in forward 5.
constexpr LoopRun kClassesForward96[] = {touches_only(burst_by_residue(kOuter, 44, 13)),
                                         requests_only(by_residue({kOuter}, 1, 44, 4, 13)),
                                         requests_only(by_residue({at(16), 1}, 1, 48, 4, 13)),
                                         requests_only(by_residue({at(4), 1}, 1, 52, 5, 13))};
/// A class of 8 owns 12 rows, 46 + 12γ to 57 + 12γ: 4 requested in inverse 8, 8 in inverse 9. The levels
/// of 16384 doubles that go together in 192 rows, levels 2 and 3 and the outer one, place them alike.
constexpr LoopRun kClassesInverse192[] = {touches_only(burst_by_residue(at(8), 46, 12)),
                                          requests_only(by_residue({at(16), 1}, 1, 46, 4, 12)),
                                          requests_only(by_residue({kOuter}, 1, 50, 8, 12))};
/// A class of 16 owns 2 rows, 116 + 2γ and 117 + 2γ, requested in forward 3.
constexpr LoopRun kClassesForward192[] = {touches_only(burst_by_residue(kOuter, 116, 2)),
                                          requests_only(by_residue({at(32), 1}, 1, 116, 2, 2))};

/// The tables, by rows and direction.
constexpr LoopRows kRadix3Classes[] = {{48, false, kClassesInverse48},   {48, true, kClassesForward48},
                                       {96, false, kClassesInverse96},   {96, true, kClassesForward96},
                                       {192, false, kClassesInverse192}, {192, true, kClassesForward192}};

/// The radix-3 rows go by classes of residues, and request a line pair of each row with each line pair of
/// their work; the others leave the places inside their levels open.
constexpr Placement placement_of(int rows) {
  return {.loops = kRadix3Classes,
          .loop_count = std::size(kRadix3Classes),
          .pieces = rows % 3 == 0 ? Pieces::before_pairs : Pieces::whole};
}

}  // namespace vok::sse2::scratch8k
