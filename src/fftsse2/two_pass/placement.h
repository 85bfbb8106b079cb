// From a member's runs of rows to the sets of its steps where they fall, by the placement of its family.
//
// Most runs spread their rows evenly over the sets of their steps. Where a family's levels say more, the rows
// move inside their levels and no further: a level's real block may carry none; levels that go together by
// residues give each residue its burst; the radix-3 levels of the 8K rows touch a class of residues at its
// start and request it in two later levels; and the 16K rows from 192 on request a row after the level
// that it waits for:
//
//   384 rows, inverse, for each residue R of 32:   touch 91+3R, 92+3R, 93+3R    before level 3 at R
//                                                  request 91+3R                after level 3 at R, block 2
//                                                  request 92+3R, 93+3R         after the outer level at
//                                                                               R + 32 and R + 96
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <vector>

#include "fftsse2/two_pass/ahead_cursor.h"

namespace vok::sse2 {

constexpr PlacedRun touches_only(PlacedRun run) {
  run.requests = false;
  return run;
}

constexpr PlacedRun requests_only(PlacedRun run) {
  run.touches = false;
  return run;
}

/// A share of `rows` rows for each residue modulo `residues`, the next share `stride` rows further on.
constexpr PlacedRun by_residue(int step, int steps, int first, int rows, int residues, int stride) {
  return {.step = step,
          .steps = steps,
          .first = first,
          .per_share = rows,
          .shares = residues,
          .share_stride = stride};
}

constexpr PlacedRun burst_by_residue(int step, int first, int rows, int residues) {
  PlacedRun run = by_residue(step, 1, first, rows, residues, rows);
  run.block = rows;
  return run;
}

constexpr PlacedRun late(PlacedRun run) {
  run.late = true;
  return run;
}

/// Blocks of two rows, the first requested after the first line of each line pair of its set, the second
/// after the second.
constexpr PlacedRun line_by_line(PlacedRun run) {
  run.block = 2, run.pieces = Pieces::after_lines;
  return run;
}

// The loops over several levels that go by residues, one table for each row count and direction. Each names
// the rows of a residue, and the steps of the loop, counted from its first, that touch and request them:
// touched where the residue starts, requested in the level that waits for them. A request comes after the
// work of its set where the family says so.
//
// The radix-3 rows of 8192 doubles, and those of 48 and 96 rows of 16384: a class of residues is touched at
// its start and requested in two later levels.

/// A class of 2 owns 12 rows from 0 on; it requests 4 in inverse 6 and the other 8 in inverse 7.
constexpr PlacedRun kClassesInverse48[] = {touches_only(burst_by_residue(0, 0, 12, 2)),
                                           requests_only(by_residue(3, 1, 0, 4, 2, 12)),
                                           requests_only(by_residue(4, 1, 4, 8, 2, 12))};
/// A class of 4 owns 6 rows from 24 on: 4 requested in forward 1, 2 in forward 3.
constexpr PlacedRun kClassesForward48[] = {touches_only(burst_by_residue(0, 24, 6, 4)),
                                           requests_only(by_residue(0, 1, 24, 4, 4, 6)),
                                           requests_only(by_residue(2, 1, 28, 2, 4, 6))};
/// A class of 8 owns 3 rows from 22 on: 2 requested in inverse 6, 1 in inverse 7.
constexpr PlacedRun kClassesInverse96[] = {touches_only(burst_by_residue(0, 22, 3, 8)),
                                           requests_only(by_residue(1, 1, 22, 2, 8, 3)),
                                           requests_only(by_residue(2, 1, 24, 1, 8, 3))};
/// A class of 4 owns 13 rows from 44 on: 4 requested in forward 1, 4 in forward 3, 5 in forward 5.
constexpr PlacedRun kClassesForward96[] = {
    touches_only(burst_by_residue(0, 44, 13, 4)), requests_only(by_residue(0, 1, 44, 4, 4, 13)),
    requests_only(by_residue(2, 1, 48, 4, 4, 13)), requests_only(by_residue(4, 1, 52, 5, 4, 13))};
/// A class of 8 owns 12 rows, 46 + 12γ to 57 + 12γ: 4 requested in inverse 8, 8 in inverse 9. The levels
/// of 16384 doubles that go together in 192 rows, levels 2 and 3 and the outer one, place them alike.
constexpr PlacedRun kClassesInverse192[] = {touches_only(burst_by_residue(0, 46, 12, 8)),
                                            requests_only(by_residue(3, 1, 46, 4, 8, 12)),
                                            requests_only(by_residue(4, 1, 50, 8, 8, 12))};
/// A class of 16 owns 2 rows, 116 + 2γ and 117 + 2γ, requested in forward 3.
constexpr PlacedRun kClassesForward192[] = {touches_only(burst_by_residue(0, 116, 2, 16)),
                                            requests_only(by_residue(2, 1, 116, 2, 16, 2))};

// The levels that go together in stripes with 16384 doubles: forward the outer level and the next two by
// residues of 16; inverse levels 2 and 3 and the outer one by residues of 8, or from 320 rows on level 3 and
// the outer one by residues of 32. A row is requested after the level that it waits for.

/// A residue owns 2 rows from 116 on: those of residue 0 are touched at the start, and each residue touches
/// those of the next one as it ends; they are requested after the real block of level 3.
constexpr PlacedRun kStripesForward192[] = {
    touches_only({.first = 116, .per_share = 2, .block = 2}),
    [] {
      PlacedRun next = late(touches_only(by_residue(0, 1, 118, 2, 16, 2)));
      next.block = 2, next.touches_after_work = true, next.placed_shares = 15;
      return next;
    }(),
    requests_only(by_residue(1, 1, 116, 2, 16, 2))};
/// 6 rows from 72 on: 4 requested in the outer level, a row after each line, 2 after the last block of
/// level 3.
constexpr PlacedRun kStripesForward224[] = {touches_only(burst_by_residue(0, 72, 6, 16)),
                                            line_by_line(requests_only(by_residue(0, 1, 72, 4, 16, 6))),
                                            requests_only(by_residue(3, 1, 76, 2, 16, 6))};
/// 14 rows from 56 on: 6 requested after the complex blocks of level 3, 8 in the outer level, a row after
/// each line.
constexpr PlacedRun kStripesInverse224[] = {touches_only(burst_by_residue(0, 56, 14, 8)),
                                            requests_only(by_residue(3, 1, 56, 6, 8, 14)),
                                            line_by_line(requests_only(by_residue(4, 1, 62, 8, 8, 14)))};
/// 4 rows from 128 on, requested after level 3.
constexpr PlacedRun kStripesForward256[] = {touches_only(burst_by_residue(0, 128, 4, 16)),
                                            requests_only(by_residue(1, 2, 128, 4, 16, 4))};
/// 16 rows from 64 on: 8 requested after level 3, 8 after the outer level.
constexpr PlacedRun kStripesInverse256[] = {touches_only(burst_by_residue(0, 64, 16, 8)),
                                            requests_only(by_residue(2, 2, 64, 8, 8, 16)),
                                            requests_only(by_residue(4, 1, 72, 8, 8, 16))};
/// 7 rows from 170 on: 4 requested after the outer level, the other three one by one after the two steps of
/// level 3 and the real block of level 2.
constexpr PlacedRun kStripesForward320[] = {touches_only(burst_by_residue(0, 170, 7, 16)),
                                            requests_only(by_residue(0, 1, 170, 4, 16, 7)),
                                            late(requests_only(by_residue(1, 1, 174, 1, 16, 7))),
                                            late(requests_only(by_residue(2, 1, 175, 1, 16, 7))),
                                            late(requests_only(by_residue(3, 1, 176, 1, 16, 7)))};
/// 3 rows from 75 on: 75 + 3R requested after level 3, the other two after the outer level.
constexpr PlacedRun kStripesInverse320[] = {touches_only(burst_by_residue(0, 75, 3, 32)),
                                            late(requests_only(by_residue(0, 2, 75, 1, 32, 3))),
                                            requests_only(by_residue(2, 1, 76, 2, 32, 3))};
/// 3 rows from 91 on, as the drawing above shows.
constexpr PlacedRun kStripesInverse384[] = {touches_only(burst_by_residue(0, 91, 3, 32)),
                                            late(requests_only(by_residue(0, 2, 91, 1, 32, 3))),
                                            late(requests_only(by_residue(2, 1, 92, 2, 32, 3)))};
/// 4 rows from 128 on: the first requested after the real block of level 3, the second after its complex
/// blocks, and the other two after the outer level.
constexpr PlacedRun kStripesInverse512[] = {touches_only(burst_by_residue(0, 128, 4, 32)),
                                            requests_only(by_residue(0, 1, 128, 1, 32, 4)),
                                            late(requests_only(by_residue(1, 1, 129, 1, 32, 4))),
                                            late(requests_only(by_residue(2, 1, 130, 2, 32, 4)))};

/// The runs that stand for such a loop.
struct LoopRows {
  int rows;
  bool forward;
  std::span<const PlacedRun> runs;
};

constexpr LoopRows kRadix3Classes[] = {{48, false, kClassesInverse48},   {48, true, kClassesForward48},
                                       {96, false, kClassesInverse96},   {96, true, kClassesForward96},
                                       {192, false, kClassesInverse192}, {192, true, kClassesForward192}};
constexpr LoopRows kStripes[] = {{192, false, kClassesInverse192}, {192, true, kStripesForward192},
                                 {224, false, kStripesInverse224}, {224, true, kStripesForward224},
                                 {256, false, kStripesInverse256}, {256, true, kStripesForward256},
                                 {320, false, kStripesInverse320}, {320, true, kStripesForward320},
                                 {384, false, kStripesInverse384}, {512, false, kStripesInverse512}};

/// The table of a minus loop over several levels, where the family has one for its rows.
constexpr std::span<const PlacedRun> loop_rows(const Placement& placement, int rows, bool forward) {
  std::span<const LoopRows> tables;
  if (placement.radix3_classes) tables = kRadix3Classes;
  if (placement.fused_stripes) tables = kStripes;
  for (const LoopRows& table : tables)
    if (table.rows == rows && table.forward == forward) return table.runs;
  return {};
}

constexpr bool one_level(const Steps& steps, int step, int count) {
  for (int i = step + 1; i < step + count; ++i)
    if (steps[i].level != steps[step].level) return false;
  return true;
}

/// The runs of one direction of a member, placed.
constexpr std::vector<PlacedRun> placed_runs(const ScratchLookAhead& ahead, Sign sign, int rows,
                                             const Steps& steps, bool forward) {
  const Placement& placement = ahead.placement;
  const std::span<const PlacedRun> loop =
      sign == Sign::minus ? loop_rows(placement, rows, forward) : std::span<const PlacedRun>();
  std::vector<PlacedRun> placed;
  int step = 0;
  for (const RowRun& run : forward ? ahead.forward : ahead.inverse) {
    if (run.steps == 0) break;
    while (!carries_runs(steps[step])) ++step;
    PlacedRun at{.step = step,
                 .steps = run.steps,
                 .first = run.first,
                 .per_share = run.rows(),
                 .block = run.block,
                 .requests_after_work = placement.requests_after_work,
                 .touch_mask = run.touch_mask,
                 .pieces = placement.pieces};
    if (!one_level(steps, step, run.steps)) {
      if (!loop.empty()) {
        for (PlacedRun row : loop) {
          row.step += step, row.requests_after_work = placement.requests_after_work;
          if (row.pieces == Pieces::whole) row.pieces = placement.pieces;
          placed.push_back(row);
        }
        step += run.steps;
        continue;
      }
      if (placement.bursts_by_residue && run.block > 1)
        at.shares = run.rows() / run.block, at.per_share = at.share_stride = run.block;
    } else if (placement.first_blocks_empty && run.steps > 1 && steps[step].blocks == 1) {
      at.skip_sets = steps[step].distance;
    }
    placed.push_back(at);
    step += run.steps;
  }
  return placed;
}

constexpr std::vector<AheadEntry> placed_entries(Sign sign, int rows, const ScratchLookAhead& ahead,
                                                 bool forward) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  const Steps& steps = forward ? plan.forward : plan.inverse;
  return entries_of(placed_runs(ahead, sign, rows, steps, forward), steps);
}

/// The entries of a direction, worked out once, in room for the most that any member has.
struct EntryList {
  static constexpr int kRoom = 2048;
  std::array<AheadEntry, kRoom> entries{};
  int size = 0;
};

consteval EntryList entry_list(Sign sign, int rows, const ScratchLookAhead& ahead, bool forward) {
  const std::vector<AheadEntry> entries = placed_entries(sign, rows, ahead, forward);
  if (entries.size() > EntryList::kRoom) throw std::length_error("too many entries for the room");
  EntryList list{.size = int(entries.size())};
  std::ranges::copy(entries, list.entries.begin());
  return list;
}

template <Sign sign, int rows, ScratchLookAhead ahead, bool forward>
inline constexpr EntryList kEntryList = entry_list(sign, rows, ahead, forward);

template <const EntryList& list>
consteval auto fitted() {
  std::array<AheadEntry, list.size> entries{};
  std::copy_n(list.entries.begin(), list.size, entries.begin());
  return entries;
}

/// The entries of each direction of the members with these rows and runs, as data.
template <Sign sign, int rows, ScratchLookAhead ahead, bool forward>
inline constexpr auto kPlacedEntries = fitted<kEntryList<sign, rows, ahead, forward>>();

template <Sign sign, int rows, ScratchLookAhead ahead>
inline constexpr PlacedAhead kPlacedAhead = {kPlacedEntries<sign, rows, ahead, false>,
                                             kPlacedEntries<sign, rows, ahead, true>};

}  // namespace vok::sse2
