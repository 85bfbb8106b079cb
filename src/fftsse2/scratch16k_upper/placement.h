// Where the rows of 16384 doubles from 192 on place the rows of the levels that go together in stripes:
// forward the outer level and the next two by residues of 16; inverse levels 2 and 3 and the outer one by
// residues of 8, or from 320 rows on level 3 and the outer one by residues of 32. A row is touched where its
// residue starts, and requested after the level that it waits for:
//
//   384 rows, inverse, for each residue R of 32:   touch 91+3R, 92+3R, 93+3R    before level 3 at R
//                                                  request 91+3R                after level 3 at R, block 2
//                                                  request 92+3R, 93+3R         after the outer level at
//                                                                               R + 32 and R + 96
//
// Each table names, for one row count and direction, the rows of a residue and the steps that touch and
// request them, each step by its level (as `two_pass/order.h` names them) and its place among the level's
// steps. The number of residues is the modulus of the member's group, so that a table follows its order.
#pragma once

#include "fftsse2/scratch8k/placement.h"
#include "fftsse2/two_pass/placement.h"

namespace vok::sse2::scratch16k_upper {

/// A residue owns 2 rows from 116 on, touched as it begins, which for all but residue 0 is where the one
/// before it ends, and requested after the units of level 3 on rows 64 + r0 and 80 + r0.
constexpr LoopRun kStripesForward192[] = {touches_only(burst_by_residue(kOuter, 116, 2)),
                                          requests_only(by_residue({at(32), 1}, 1, 116, 2, 2))};
/// 6 rows from 72 on: 4 requested in the outer level, a row after each line, 2 after the last block of
/// level 3.
constexpr LoopRun kStripesForward224[] = {touches_only(burst_by_residue(kOuter, 72, 6)),
                                          line_by_line(requests_only(by_residue({kOuter}, 1, 72, 4, 6))),
                                          requests_only(by_residue({at(32), 2}, 1, 76, 2, 6))};
/// 14 rows from 56 on: 6 requested after the complex blocks of level 3, 8 in the outer level, a row after
/// each line.
constexpr LoopRun kStripesInverse224[] = {touches_only(burst_by_residue(at(8), 56, 14)),
                                          requests_only(by_residue({at(16), 1}, 1, 56, 6, 14)),
                                          line_by_line(requests_only(by_residue({kOuter}, 1, 62, 8, 14)))};
/// 4 rows from 128 on, requested after level 3.
constexpr LoopRun kStripesForward256[] = {touches_only(burst_by_residue(kOuter, 128, 4)),
                                          requests_only(by_residue({at(32)}, 2, 128, 4, 4))};
/// 16 rows from 64 on: 8 requested after level 3, 8 after the outer level.
constexpr LoopRun kStripesInverse256[] = {touches_only(burst_by_residue(at(8), 64, 16)),
                                          requests_only(by_residue({at(16)}, 2, 64, 8, 16)),
                                          requests_only(by_residue({kOuter}, 1, 72, 8, 16))};
/// 7 rows from 170 on: 4 requested after the outer level, the other three one by one after the two steps of
/// level 3 and the real block of level 2.
constexpr LoopRun kStripesForward320[] = {touches_only(burst_by_residue(kOuter, 170, 7)),
                                          requests_only(by_residue({kOuter}, 1, 170, 4, 7)),
                                          late(requests_only(by_residue({at(64), 0}, 1, 174, 1, 7))),
                                          late(requests_only(by_residue({at(64), 1}, 1, 175, 1, 7))),
                                          late(requests_only(by_residue({at(16), 0}, 1, 176, 1, 7)))};
/// 3 rows from 75 on: 75 + 3R requested after level 3, the other two after the outer level.
constexpr LoopRun kStripesInverse320[] = {touches_only(burst_by_residue(at(32), 75, 3)),
                                          late(requests_only(by_residue({at(32)}, 2, 75, 1, 3))),
                                          requests_only(by_residue({kOuter}, 1, 76, 2, 3))};
/// 3 rows from 91 on, as the drawing above shows.
constexpr LoopRun kStripesInverse384[] = {touches_only(burst_by_residue(at(32), 91, 3)),
                                          late(requests_only(by_residue({at(32)}, 2, 91, 1, 3))),
                                          late(requests_only(by_residue({kOuter}, 1, 92, 2, 3)))};
/// 4 rows from 128 on: the first requested after the real block of level 3, the second after its complex
/// blocks, and the other two after the outer level.
constexpr LoopRun kStripesInverse512[] = {touches_only(burst_by_residue(at(32), 128, 4)),
                                          requests_only(by_residue({at(32), 0}, 1, 128, 1, 4)),
                                          late(requests_only(by_residue({at(32), 1}, 1, 129, 1, 4))),
                                          late(requests_only(by_residue({kOuter}, 1, 130, 2, 4)))};
/// 5 rows from 117 on for each j of level 4 with the outer level: touched as j begins, each line pair of them
/// requested as j begins that line pair.
constexpr LoopRun kStripesInverse448[] = {[] {
  LoopRun row = burst_by_residue(at(32), 117, 5);
  row.run.pieces = Pieces::before_pairs;
  return row;
}()};
/// The levels of 224 and 256 rows run one after the other, so no group gives their loops residues; their
/// tables deal the rows out in the bursts of their runs all the same, to 16 residues forward and 8 inverse.
inline constexpr int kAcrossLevelsForward = 16, kAcrossLevelsInverse = 8;

/// The tables, by rows and direction. The inverse loop of 192 rows is that of the radix-3 rows.
constexpr LoopRows kStripes[] = {{192, false, scratch8k::kClassesInverse192},
                                 {192, true, kStripesForward192},
                                 {224, false, kStripesInverse224, kAcrossLevelsInverse},
                                 {224, true, kStripesForward224, kAcrossLevelsForward},
                                 {256, false, kStripesInverse256, kAcrossLevelsInverse},
                                 {256, true, kStripesForward256, kAcrossLevelsForward},
                                 {320, false, kStripesInverse320},
                                 {320, true, kStripesForward320},
                                 {384, false, kStripesInverse384},
                                 {448, false, kStripesInverse448},
                                 {512, false, kStripesInverse512}};

}  // namespace vok::sse2::scratch16k_upper
