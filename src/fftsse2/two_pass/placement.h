// From a member's runs of rows to the sets of its steps where they fall, by the placement of its family.
//
// Most runs spread their rows evenly over the sets of their steps. Where a family's levels say more, the rows
// move inside their levels and no further: a level's real block may carry none; levels that go together by
// residues give each residue its burst; the radix-3 levels of the 8K rows touch a class of residues at its
// start and request it in two later levels; and the 16K rows of 320 and 384 request a row after the level
// that it waits for:
//
//   384 rows, inverse, for each residue R of 32:   touch 91+3R, 92+3R, 93+3R    before level 3 at R
//                                                  request 91+3R                after level 3 at R, block 2
//                                                  request 92+3R, 93+3R         after the outer level at
//                                                                               R + 32 and R + 96
#pragma once

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "fftsse2/two_pass/row_queue.h"

namespace vok::sse2 {

constexpr PlacedRun touches_only(PlacedRun run) {
  run.requests = false;
  return run;
}

constexpr PlacedRun requests_only(PlacedRun run, bool after_work = false) {
  run.touches = false;
  run.requests_after_work = after_work;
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

/// The minus rows of three times a power of two with rows of 8192 doubles, and those of 48 and 96 rows of
/// 16384 doubles. Their levels run depth-first by classes of residues: a class is touched where it starts,
/// and requested in two later levels. Each level is one step of the plan.
constexpr std::vector<PlacedRun> radix3_runs(int rows, bool forward) {
  const PlacedRun all_of_level_4{.step = 3, .first = 0, .per_share = rows == 96 ? 22 : 46};
  switch (forward ? -rows : rows) {
    case 48:
      return {touches_only(burst_by_residue(2, 0, 12, 2)), requests_only(by_residue(5, 1, 0, 4, 2, 12)),
              requests_only(by_residue(6, 1, 4, 8, 2, 12))};
    case -48:
      return {touches_only(burst_by_residue(0, 24, 6, 4)), requests_only(by_residue(0, 1, 24, 4, 4, 6)),
              requests_only(by_residue(2, 1, 28, 2, 4, 6))};
    case 96:
      return {all_of_level_4, touches_only(burst_by_residue(4, 22, 3, 8)),
              requests_only(by_residue(5, 1, 22, 2, 8, 3)), requests_only(by_residue(6, 1, 24, 1, 8, 3))};
    case -96:
      return {touches_only(burst_by_residue(0, 44, 13, 4)), requests_only(by_residue(0, 1, 44, 4, 4, 13)),
              requests_only(by_residue(2, 1, 48, 4, 4, 13)), requests_only(by_residue(4, 1, 52, 5, 4, 13))};
    case 192:
      return {all_of_level_4, touches_only(burst_by_residue(4, 46, 12, 8)),
              requests_only(by_residue(7, 1, 46, 4, 8, 12)), requests_only(by_residue(8, 1, 50, 8, 8, 12))};
    case -192:
      return {touches_only(burst_by_residue(0, 116, 2, 16)),
              requests_only(by_residue(2, 1, 116, 2, 16, 2)),
              {.step = 6, .first = 148, .per_share = 44}};
  }
  return {};
}

constexpr PlacedRun last_of_residue(PlacedRun run) {
  run.late = true;
  return run;
}

/// The levels that go together in stripes with 16384 doubles in 320 and 384 rows: a residue's rows are
/// touched where it starts, and each is requested after the level that it waits for.
constexpr void add_fused_runs(int rows, int step, std::vector<PlacedRun>& runs) {
  if (rows == 320 && step == 0) {  // forward: the outer level and the next two run by residues of 16
    runs.push_back(touches_only(burst_by_residue(0, 170, 7, 16)));
    runs.push_back(requests_only(by_residue(0, 1, 170, 4, 16, 7), true));
    for (int i = 1; i <= 3; ++i)
      runs.push_back(last_of_residue(requests_only(by_residue(i, 1, 173 + i, 1, 16, 7), true)));
    return;
  }
  if (rows == 192 && step == 0) {  // forward: the outer level and the next two run by residues of 16
    PlacedRun next = touches_only(by_residue(0, 1, 118, 2, 16, 2));
    next.block = 2, next.late = true, next.touches_after_work = true, next.placed_shares = 15;
    runs.push_back(touches_only({.step = 0, .first = 116, .per_share = 2, .block = 2}));
    runs.push_back(next);  // a residue touches the rows of the next one as it ends
    runs.push_back(requests_only(by_residue(1, 1, 116, 2, 16, 2), true));
    return;
  }
  if (rows == 192) {  // inverse: levels 2 and 3 and the outer one run by residues of 8
    runs.push_back(touches_only(burst_by_residue(step, 46, 12, 8)));
    runs.push_back(requests_only(by_residue(step + 3, 1, 46, 4, 8, 12), true));
    runs.push_back(requests_only(by_residue(step + 4, 1, 50, 8, 8, 12), true));
    return;
  }
  if (rows == 224 && step == 0) {  // forward: the outer level and the next two run by residues of 16
    runs.push_back(touches_only(burst_by_residue(0, 72, 6, 16)));
    runs.push_back(requests_only(by_residue(0, 1, 72, 4, 16, 6), true));
    runs.push_back(requests_only(by_residue(3, 1, 76, 2, 16, 6), true));
    return;
  }
  if (rows == 224) {  // inverse: levels 2 and 3 and the outer one run by residues of 8
    runs.push_back(touches_only(burst_by_residue(step, 56, 14, 8)));
    runs.push_back(requests_only(by_residue(step + 3, 1, 56, 6, 8, 14), true));
    runs.push_back(requests_only(by_residue(step + 4, 1, 62, 8, 8, 14), true));
    return;
  }
  if (rows == 256 && step == 0) {  // forward: the outer level and the next two run by residues of 16
    runs.push_back(touches_only(burst_by_residue(0, 128, 4, 16)));
    runs.push_back(requests_only(by_residue(1, 2, 128, 4, 16, 4), true));
    return;
  }
  if (rows == 256) {  // inverse: levels 2 and 3 and the outer one run by residues of 8
    runs.push_back(touches_only(burst_by_residue(step, 64, 16, 8)));
    runs.push_back(requests_only(by_residue(step + 2, 2, 64, 8, 8, 16), true));
    runs.push_back(requests_only(by_residue(step + 4, 1, 72, 8, 8, 16), true));
    return;
  }
  if (rows == 512) {  // a fourth row waits for the complex blocks of level 3
    runs.push_back(touches_only(burst_by_residue(step, 128, 4, 32)));
    runs.push_back(requests_only(by_residue(step, 1, 128, 1, 32, 4), true));
    runs.push_back(last_of_residue(requests_only(by_residue(step + 1, 1, 129, 1, 32, 4), true)));
    runs.push_back(last_of_residue(requests_only(by_residue(step + 2, 1, 130, 2, 32, 4), true)));
    return;
  }
  const int first = rows == 320 ? 75 : 91;
  runs.push_back(touches_only(burst_by_residue(step, first, 3, 32)));
  runs.push_back(last_of_residue(requests_only(by_residue(step, 2, first, 1, 32, 3), true)));
  const PlacedRun outer = requests_only(by_residue(step + 2, 1, first + 1, 2, 32, 3), true);
  runs.push_back(rows == 320 ? outer : last_of_residue(outer));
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
  const bool minus = sign == Sign::minus;
  if (placement.radix3_classes && minus && (rows == 48 || rows == 96 || rows == 192))
    return radix3_runs(rows, forward);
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
                 .touch_mask = run.touch_mask};
    if (!one_level(steps, step, run.steps)) {
      if (placement.fused_stripes && minus && rows != 448) {
        add_fused_runs(rows, step, placed);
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
