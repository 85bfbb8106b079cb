// From a member's runs of rows to the sets of its steps where they fall, by the placement of its family:
// worked out as the member is compiled.
//
// Most runs spread their rows evenly over the sets of their steps. Where a family's levels say more, the rows
// move inside their levels and no further: a level's real block may carry none; levels that go together by
// residues give each residue its burst; and a family may place the rows of a loop over several levels one by
// one, from tables in its own folder.
//
// The sets of a direction are numbered in the order of its steps, and the rows of a run go to chosen sets,
// before or after their work:
//
//   step      |  3 (level 1, blocks 1 to 23)   |  4 (level 2, block 0)  | ...
//   set       |  9   10   11   12   ...        |  55   56   57   ...    |
//   rows      |  0    1    2    3   ...        |  46-57 58-69 ...       |   touched at the start of the set
//
// A run takes its sets in the order of their first visits. A set on its own is visited once; a set of steps
// that go together by residues once for each line pair, and it requests that line pair of its rows in the
// next group in the visit of the same pair. The cursor counts visits.
//
// Results never depend on any of it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/look_ahead.h"
#include "fftsse2/two_pass/order.h"
#include "fftsse2/two_pass/visit_order.h"

namespace vok::sse2 {

/// A run of rows at its place among the sets of a direction. Its rows come in shares, one for each residue of
/// the sets' first rows modulo `shares`; a share's blocks are spread evenly over the sets of its residue.
struct PlacedRun {
  int step = 0, steps = 1;  ///< in the plan
  int first = 0;            ///< of share 0
  int per_share = 0;        ///< rows
  int shares = 1;
  int share_stride = 0;   ///< from the first row of one share to that of the next
  int block = 1;          ///< rows issued together
  int skip_sets = 0;      ///< the first sets of the run carry nothing
  bool late = false;      ///< each block goes to the last set of its part of the share, not the first
  int placed_shares = 0;  ///< the shares that carry rows, from share 0; 0: all
  bool touches = true, requests = true;
  bool touches_after_work = false, requests_after_work = false;
  int touch_mask = 0;  ///< a block whose first row has one of these bits in its number is not touched
  Pieces pieces = Pieces::whole;  ///< of the requests among the set's lines
  /// Its shares are those of a loop's table over levels that run one after the other, not the residues of a
  /// group.
  bool across_levels = false;
};

/// The look-ahead of a direction runs in its steps inside the scratch buffer: all of them but those of level
/// 0, which gather or scatter the group.
constexpr bool carries_runs(const Step& step) { return step.level != 0; }

constexpr int first_set(const Steps& steps, int step) {
  int sets = 0;
  for (int i = 0; i < step; ++i) sets += steps[i].blocks * steps[i].distance;
  return sets;
}

/// Where the sets of a direction are visited: a set on its own once, on every line; a set of a group once for
/// each line pair, the visit of line pair p `stride` visits after that of line pair 0.
struct SetVisits {
  int step = 0, row = 0;
  int first = -1;  ///< its first visit, counted over the direction
  int stride = 0;  ///< 0: one visit, of every line
};

/// Every set of a direction, by its number in the order of the steps, as the sweeps of the member's order
/// visit them.
constexpr std::vector<SetVisits> set_visits(const Steps& steps, const PassOrder& order, bool forward,
                                            int lines) {
  std::vector<SetVisits> sets(first_set(steps, steps.size()));
  // A set of a group comes again after the visits of its round, which are known once the round is over.
  int visit = 0, round = -1, round_begins = 0;
  std::vector<int> first_in_round;
  const auto end_round = [&] {
    for (const int set : first_in_round) sets[set].stride = visit - round_begins;
    first_in_round.clear();
  };
  for_each_sweep(steps, order.groups(forward), lines, [&](const Sweep& sweep) {
    if (sweep.round != round) end_round(), round = sweep.round, round_begins = visit;
    const int number = first_set(steps, sweep.step);
    for_each_set(steps[sweep.step], sweep.residue, sweep.modulus, [&](int index, int, int row) {
      SetVisits& set = sets[number + index];
      if (set.first < 0) {
        set = {sweep.step, row, visit};
        if (sweep.round >= 0) first_in_round.push_back(number + index);
      }
      ++visit;
    });
  });
  end_round();
  return sets;
}

/// The set of its share that a block goes to, counted in the share's `sets`.
constexpr int place_of(const PlacedRun& run, int block, int sets) {
  return run.late ? ((block + 1) * run.block * sets + run.per_share - 1) / run.per_share - 1
                  : block * run.block * sets / run.per_share;
}

constexpr AheadEntry ahead_entry(int set, bool after_work, bool touches, bool requests, int first, int rows,
                                 Pieces pieces = Pieces::whole, int parts = 1) {
  return {.set = narrowed_to<std::uint16_t>(set),
          .first = narrowed_to<std::uint16_t>(first),
          .rows = narrowed_to<std::uint16_t>(rows),
          .parts = narrowed_to<std::uint8_t>(parts),
          .after_work = after_work,
          .touches = touches,
          .requests = requests,
          .pieces = pieces};
}

/// The entries of a block at the first of the `parts` sets that own it.
constexpr void add_block(const PlacedRun& run, int set, int first, int parts,
                         std::vector<AheadEntry>& entries) {
  const bool touches = run.touches && (first & run.touch_mask) == 0;
  const Pieces pieces = run.requests ? run.pieces : Pieces::whole;
  if (pieces == Pieces::after_lines && run.block != 2)
    throw std::logic_error("the two lines of a line pair request the two rows of a block");
  if (run.requests_after_work || run.touches_after_work) {
    if (touches) entries.push_back(ahead_entry(set, run.touches_after_work, true, false, first, run.block));
    if (run.requests)
      entries.push_back(ahead_entry(set, run.requests_after_work && pieces == Pieces::whole, false, true,
                                    first, run.block, pieces, parts));
  } else {
    entries.push_back(ahead_entry(set, false, touches, run.requests, first, run.block, pieces, parts));
  }
}

constexpr void add_entries(const PlacedRun& run, const Steps& steps, const std::vector<SetVisits>& visits,
                           std::vector<AheadEntry>& entries) {
  if (run.per_share == 0) return;
  // The cursor issues the requests at the end of a line as the next begins, with nothing between them but
  // the scatter's own.
  for (int i = run.step; i < run.step + run.steps; ++i)
    if (std::visit([]<class K>(K) { return K::scatters; }, steps[i].kernel))
      throw std::logic_error("the scatter carries no look-ahead of its own rows");
  // The sets of the run's steps, in the order in which they are first visited.
  const int first = first_set(steps, run.step), end = first_set(steps, run.step + run.steps);
  int earliest = visits[first].first, latest = earliest;
  for (int set = first; set < end; ++set)
    earliest = std::min(earliest, visits[set].first), latest = std::max(latest, visits[set].first);
  std::vector<int> by_visit(latest - earliest + 1, -1);
  for (int set = first; set < end; ++set) by_visit[visits[set].first - earliest] = set;
  const auto each_set = [&](auto&& visit) {
    int skipped = 0;
    for (const int set : by_visit)
      if (set >= 0 && skipped++ >= run.skip_sets) visit(visits[set].row % run.shares, set);
  };
  // The sets of each share are counted first; a block's place among them follows from their number. A block
  // that is spread over its sets owns those up to the next block's, or to the end of the share.
  std::vector<int> sets(run.shares), seen(run.shares), next_block(run.shares);
  std::vector<std::vector<AheadEntry>> spreading(run.shares);  // the sets still to come of a share's blocks
  each_set([&](int share, int) { ++sets[share]; });
  const int placed_shares = run.placed_shares == 0 ? run.shares : run.placed_shares;
  const int blocks = run.per_share / run.block;
  each_set([&](int share, int set) {
    if (share >= placed_shares) return;
    const int index = seen[share]++;
    for (AheadEntry& entry : spreading[share])
      if (++entry.part < entry.parts) entry.set = narrowed_to<std::uint16_t>(set), entries.push_back(entry);
    std::erase_if(spreading[share], [](const AheadEntry& entry) { return entry.part + 1 >= entry.parts; });
    for (int& block = next_block[share]; block < blocks && place_of(run, block, sets[share]) == index;
         ++block) {
      const int next = block + 1 < blocks ? place_of(run, block + 1, sets[share]) : sets[share];
      const bool shared = run.pieces == Pieces::spread || run.pieces == Pieces::before_shares;
      const int parts = shared && !run.late ? std::max(1, next - index) : 1;
      add_block(run, set, run.first + share * run.share_stride + block * run.block, parts, entries);
      if (parts > 1) {
        AheadEntry rest = entries.back();
        rest.touches = false;
        spreading[share].push_back(rest);
      }
    }
  });
}

/// Every hint of a direction, run by run; the cursor's list puts them in the order of their moments.
constexpr std::vector<AheadEntry> entries_of(const std::vector<PlacedRun>& runs, const Steps& steps,
                                             const std::vector<SetVisits>& visits) {
  std::vector<AheadEntry> entries;
  for (const PlacedRun& run : runs) add_entries(run, steps, visits, entries);
  return entries;
}

/// A step of a direction, by its level and its place among the level's steps, from 0.
struct StepName {
  LevelName level;
  int nth = 0;
};

constexpr int step_named(const StepName& name, const Steps& steps) {
  check_named_level(name.level, steps);
  for (int i = 0, nth = 0; i < steps.size(); ++i)
    if (name.level.names(steps[i]) && nth++ == name.nth) return i;
  throw std::logic_error("a table names a step that its direction does not have");
}

/// A run of a loop's table, from the step that it names on. Each residue of the loop takes a share of its
/// rows; where the loop's steps go together, the residues are those of their group.
struct LoopRun {
  StepName from;
  PlacedRun run;  ///< its step and its shares follow from the member
};

/// A share of `rows` rows for each residue, the next residue's share `stride` rows further on.
constexpr LoopRun by_residue(StepName from, int steps, int first, int rows, int stride) {
  return {from, {.steps = steps, .first = first, .per_share = rows, .share_stride = stride}};
}

/// A burst of `rows` rows for each residue, in the first step of `level`.
constexpr LoopRun burst_by_residue(LevelName level, int first, int rows) {
  LoopRun row = by_residue({level}, 1, first, rows, rows);
  row.run.block = rows;
  return row;
}

constexpr LoopRun touches_only(LoopRun row) {
  row.run.requests = false;
  return row;
}

constexpr LoopRun requests_only(LoopRun row) {
  row.run.touches = false;
  return row;
}

constexpr LoopRun late(LoopRun row) {
  row.run.late = true;
  return row;
}

/// Blocks of two rows, the first requested after the first line of each line pair of its set, the second
/// after the second.
constexpr LoopRun line_by_line(LoopRun row) {
  row.run.block = 2, row.run.pieces = Pieces::after_lines;
  return row;
}

/// The runs that stand for such a loop. A loop whose levels run one after the other deals its rows out to
/// `residues` residues, which its table gives; a grouped loop takes those of its group.
struct LoopRows {
  int rows;
  bool forward;
  std::span<const LoopRun> runs;
  int residues = 0;  ///< 0: those of the group
};

/// The table of a minus loop over several levels, where the family has one for its rows.
constexpr const LoopRows* loop_rows(const Placement& placement, int rows, bool forward) {
  for (const LoopRows& table : std::span(placement.loops, placement.loop_count))
    if (table.rows == rows && table.forward == forward) return &table;
  return nullptr;
}

constexpr bool one_level(const Steps& steps, int step, int count) {
  for (int i = step + 1; i < step + count; ++i)
    if (steps[i].level != steps[step].level) return false;
  return true;
}

/// The runs of a loop's table, placed in the loop's steps (`step` on) and by its residues. Each residue's
/// share lies in its part of the loop's rows, and the residues' parts fill them.
constexpr void place_loop(const LoopRows& table, const RowRun& loop, int step, const Steps& steps,
                          const PassOrder& order, bool forward, std::vector<PlacedRun>& placed) {
  for (const LoopRun& row : table.runs) {
    PlacedRun at = row.run;
    at.step = step_named(row.from, steps);
    if (at.step < step || at.step + at.steps > step + loop.steps)
      throw std::logic_error("a loop's table places rows outside the loop's steps");
    const StepGroup group = group_of(order, forward, at.step);
    if (table.residues == 0 && group.count == 0)
      throw std::logic_error("a loop's table takes the residues of a group that its steps are not in");
    at.shares = table.residues != 0 ? table.residues : group.modulus;
    at.across_levels = table.residues != 0;
    const int offset = at.first - loop.first;
    if (at.shares * at.share_stride != loop.rows() || offset < 0 || offset + at.per_share > at.share_stride)
      throw std::logic_error("a loop's table does not deal the loop's rows out by its residues");
    placed.push_back(at);
  }
}

/// A run of rows over the steps of the levels from `first` to `last`, as the pass meets them, or over one
/// step of a level.
struct LevelRun {
  LevelName first, last;
  int first_row = 0, end = 0;  ///< an end of 0 ends the runs of a direction
  int block = 1;
  int nth = -1;  ///< of a run over one step, its place among the steps of `first`
};

/// The rows `first_row` to `end` over the one step `step`.
constexpr LevelRun step_run(StepName step, int first_row, int end) {
  return {.first = step.level, .last = step.level, .first_row = first_row, .end = end, .nth = step.nth};
}

/// A member's runs by the levels that they span, where its family splits the rows otherwise than by steps.
struct LevelRuns {
  LevelRun inverse[ScratchLookAhead::kMaxRuns], forward[ScratchLookAhead::kMaxRuns];
};

/// The runs in steps: each run takes the steps of its levels, and begins where the one before it ends.
constexpr void resolve_runs(const LevelRun (&named)[ScratchLookAhead::kMaxRuns], const Steps& steps,
                            RowRun (&runs)[ScratchLookAhead::kMaxRuns]) {
  int next = 0;
  for (int i = 0; i < ScratchLookAhead::kMaxRuns && named[i].end != 0; ++i) {
    while (next < steps.size() && !carries_runs(steps[next])) ++next;
    const StepGroup spanned = named[i].nth < 0
                                  ? steps_of({named[i].first, named[i].last, 1}, steps)
                                  : StepGroup{step_named({named[i].first, named[i].nth}, steps), 1};
    if (spanned.first != next) throw std::logic_error("a run does not begin where the one before it ends");
    runs[i] = {spanned.count, named[i].first_row, named[i].end, named[i].block};
    next = spanned.first + spanned.count;
  }
}

/// The runs of a member of `sign` and `rows`, in the steps of its plan.
constexpr ScratchLookAhead runs_of(const LevelRuns& named, Sign sign, int rows) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  ScratchLookAhead ahead;
  resolve_runs(named.inverse, plan.inverse, ahead.inverse);
  resolve_runs(named.forward, plan.forward, ahead.forward);
  return ahead;
}

/// The runs of one direction of a member, placed.
constexpr std::vector<PlacedRun> placed_runs(const ScratchLookAhead& ahead, Sign sign, int rows,
                                             const Steps& steps, const PassOrder& order, bool forward) {
  const Placement& placement = ahead.placement;
  const LoopRows* loop = sign == Sign::minus ? loop_rows(placement, rows, forward) : nullptr;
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
      if (loop != nullptr) {
        const std::size_t from = placed.size();
        place_loop(*loop, run, step, steps, order, forward, placed);
        for (PlacedRun& row : std::span(placed).subspan(from)) {
          row.requests_after_work = placement.requests_after_work;
          if (row.pieces == Pieces::whole) row.pieces = placement.pieces;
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

/// A run that gives each residue of a group's levels a share of its rows, its touches or its requests, has
/// one share for each residue in every step that it spans. (A loop's table may deal its rows out over levels
/// that run one after the other, as those of 224 and 256 rows of 16384 doubles do; its runs say so.)
constexpr void check_bursts(const std::vector<PlacedRun>& runs, const PassOrder& order, bool forward) {
  for (const PlacedRun& run : runs) {
    if (run.shares == 1 || run.across_levels) continue;
    for (int step = run.step; step < run.step + run.steps; ++step)
      if (group_of(order, forward, step).modulus != run.shares)
        throw std::logic_error("a run has not one share for each residue of its group");
  }
}

constexpr std::vector<AheadEntry> placed_entries(Sign sign, int rows, const ScratchLookAhead& ahead,
                                                 const PassOrder& order, const std::vector<SetVisits>& visits,
                                                 bool forward) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  const Steps& steps = forward ? plan.forward : plan.inverse;
  return entries_of(placed_runs(ahead, sign, rows, steps, order, forward), steps, visits);
}

/// The lines of its set at which an entry that follows them requests, and its first line pair. Requests that
/// the sets of a block share come at every `every`-th of the lines done in them all.
struct LinesFollowed {
  unsigned lines = 0;  ///< a bit for each
  bool at_begin = false;
  int pair = 0;
};

constexpr LinesFollowed lines_followed(const AheadEntry& entry, int lines) {
  LinesFollowed followed;
  int first = 0, every = 1;
  // From the lines that the block's sets have done before this one, the line pairs requested in them.
  const auto shared = [&](int done) {
    every = 2 * entry.parts;
    const int passed = done / every, rest = done % every;
    first = rest == 0 ? 0 : every - rest;
    return passed + (rest != 0);
  };
  switch (entry.pieces) {
    case Pieces::before_pairs:
      every = 2, followed.at_begin = true;
      break;
    case Pieces::before_shares:
      followed.at_begin = true;
      followed.pair = shared(entry.part * lines);
      break;
    case Pieces::spread:
      followed.pair = shared(entry.part * lines + 1) - 1;
      break;
    case Pieces::after_lines:
    case Pieces::whole:
      break;
  }
  for (int line = first; line < lines; line += every) followed.lines |= 1u << line;
  return followed;
}

/// A hint of an entry as the cursor issues it.
constexpr CursorEntry cursor_entry(std::uint32_t when, int first, int rows, int pair, int pairs) {
  return {.when = when,
          .first = narrowed_to<std::uint16_t>(first),
          .rows = narrowed_to<std::uint16_t>(rows),
          .pair = narrowed_to<std::uint8_t>(pair),
          .pairs = narrowed_to<std::uint8_t>(pairs)};
}

/// The hints of an entry whose set is visited once, on all its `lines` lines.
constexpr void add_cursor_entries(const AheadEntry& entry, std::uint32_t visit, int lines,
                                  std::vector<CursorEntry>& hints) {
  const std::uint32_t set = visit * CursorEntry::kMoments;
  const std::uint32_t at = set + (entry.after_work ? CursorEntry::kAfterWork : 0);
  const auto hint = [&](std::uint32_t when, int first, int rows, int pair, int pairs) {
    hints.push_back(cursor_entry(when, first, rows, pair, pairs));
  };
  if (entry.touches) hint(at, entry.first, entry.rows, lines / 2 - 1, 0);
  if (!entry.requests) return;
  if (entry.pieces == Pieces::whole) return hint(at, entry.first, entry.rows, 0, lines / 2);
  const LinesFollowed followed = lines_followed(entry, lines);
  for (int line = 0, pair = followed.pair; line < lines; ++line) {
    if (!(followed.lines >> line & 1)) continue;
    const std::uint32_t when = set + 2 * line + (followed.at_begin ? 1 : 2);
    if (entry.pieces == Pieces::after_lines) {
      // The first row after the first line of the pair, the second after the second.
      hint(when, entry.first + line % 2, 1, line / 2, 1);
    } else {
      hint(when, entry.first, entry.rows, pair++, 1);
    }
  }
}

/// The hints of an entry whose set is visited line pair by line pair: it touches as its first visit begins
/// (or after that visit's work), and requests line pair p of the next group in its visit of line pair p.
constexpr void add_cursor_entries(const AheadEntry& entry, const SetVisits& visits, int lines,
                                  std::vector<CursorEntry>& hints) {
  if (entry.parts > 1) throw std::logic_error("a set visited by line pairs shares no requests with others");
  const auto moment = [&](int pair, std::uint32_t within) {
    return std::uint32_t(visits.first + pair * visits.stride) * CursorEntry::kMoments + within;
  };
  const std::uint32_t after = entry.after_work ? CursorEntry::kAfterWork : 0;
  if (entry.touches)
    hints.push_back(cursor_entry(moment(0, after), entry.first, entry.rows, lines / 2 - 1, 0));
  if (!entry.requests) return;
  for (int pair = 0; pair < lines / 2; ++pair) {
    switch (entry.pieces) {
      case Pieces::whole:
        hints.push_back(cursor_entry(moment(pair, after), entry.first, entry.rows, pair, 1));
        break;
      case Pieces::before_pairs:
      case Pieces::before_shares:
        hints.push_back(cursor_entry(moment(pair, 1), entry.first, entry.rows, pair, 1));
        break;
      case Pieces::spread:
        hints.push_back(cursor_entry(moment(pair, 4), entry.first, entry.rows, pair, 1));
        break;
      case Pieces::after_lines:
        hints.push_back(cursor_entry(moment(pair, 2), entry.first, 1, pair, 1));
        hints.push_back(cursor_entry(moment(pair, 4), entry.first + 1, 1, pair, 1));
        break;
    }
  }
}

/// The hints of a direction as the cursor issues them, in the order of their moments; those of one moment
/// keep the order of their entries, which is that of their runs. The list ends with one that never comes.
constexpr std::vector<CursorEntry> cursor_entries(const std::vector<AheadEntry>& entries,
                                                  const std::vector<SetVisits>& visits, int lines) {
  if (lines < 2 || lines > kMostSetLines)
    throw std::logic_error("the lines of a set have a bit each in an unsigned");
  std::vector<CursorEntry> hints;
  for (const AheadEntry& entry : entries) {
    if (entry.after_work && entry.requests && entry.pieces != Pieces::whole)
      throw std::logic_error("a request after the work cannot follow the lines of its set");
    const SetVisits& set = visits[entry.set];
    set.stride == 0 ? add_cursor_entries(entry, std::uint32_t(set.first), lines, hints)
                    : add_cursor_entries(entry, set, lines, hints);
  }
  // By moment, and at one moment in the order in which they were made: a counting sort by visit, then an
  // insertion sort within each visit, whose hints are few.
  std::uint32_t last_visit = 0;
  for (const CursorEntry& hint : hints) last_visit = std::max(last_visit, hint.when / CursorEntry::kMoments);
  std::vector<std::size_t> starts(last_visit + 2);
  for (const CursorEntry& hint : hints) ++starts[hint.when / CursorEntry::kMoments + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  std::vector<CursorEntry> sorted(hints.size());
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (const CursorEntry& hint : hints) sorted[next[hint.when / CursorEntry::kMoments]++] = hint;
  for (std::size_t visit = 0; visit + 1 < starts.size(); ++visit)
    for (std::size_t j = starts[visit] + 1; j < starts[visit + 1]; ++j)
      for (std::size_t k = j; k > starts[visit] && sorted[k - 1].when > sorted[k].when; --k)
        std::swap(sorted[k - 1], sorted[k]);
  sorted.push_back({});
  return sorted;
}

/// The hints of a direction, worked out once, in room for the most that any member has.
struct EntryList {
  static constexpr int kRoom = 4096;
  std::array<CursorEntry, kRoom> entries{};
  int size = 0;
};

consteval EntryList entry_list(Sign sign, int rows, int lines, const ScratchLookAhead& ahead,
                               const PassOrder& order, bool forward) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  const Steps& steps = forward ? plan.forward : plan.inverse;
  check_bursts(placed_runs(ahead, sign, rows, steps, order, forward), order, forward);
  const std::vector<SetVisits> visits = set_visits(steps, order, forward, lines);
  const std::vector<CursorEntry> hints =
      cursor_entries(placed_entries(sign, rows, ahead, order, visits, forward), visits, lines);
  if (hints.size() > EntryList::kRoom) throw std::length_error("too many hints for the room");
  EntryList list{.size = int(hints.size())};
  std::ranges::copy(hints, list.entries.begin());
  return list;
}

template <Sign sign, int rows, int lines, ScratchLookAhead ahead, PassOrder order, bool forward>
inline constexpr EntryList kEntryList = entry_list(sign, rows, lines, ahead, order, forward);

template <const EntryList& list>
consteval auto fitted() {
  std::array<CursorEntry, list.size> entries{};
  std::copy_n(list.entries.begin(), list.size, entries.begin());
  return entries;
}

/// The entries of each direction of the members with these rows, lines and runs, as data.
template <Sign sign, int rows, int lines, ScratchLookAhead ahead, PassOrder order, bool forward>
inline constexpr auto kPlacedEntries = fitted<kEntryList<sign, rows, lines, ahead, order, forward>>();

template <Sign sign, int rows, int lines, ScratchLookAhead ahead, PassOrder order>
inline constexpr PlacedAhead kPlacedAhead = {kPlacedEntries<sign, rows, lines, ahead, order, false>.data(),
                                             kPlacedEntries<sign, rows, lines, ahead, order, true>.data()};

}  // namespace vok::sse2
