// Where the look-ahead of steps that go together by residues falls among their visits: a residue's rows are
// touched as its sweep begins, and line pair p of them is requested as the sweep turns to its own line pair
// p.
#include <gtest/gtest.h>

#include "fftsse2/scratch16k_upper/placement.h"
#include "fftsse2/scratch8k/order.h"
#include "fftsse2/scratch8k/placement.h"
#include "fftsse2/two_pass/placement.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2 {
namespace {

// 64 minus rows, 4 lines: the real split and the levels of distances 8 and 4 by residues modulo 4, whose
// forward run of rows 32 to 63 falls to them in bursts of 8 rows a residue.
constexpr int kRows = 64, kLines = 4;
constexpr PassOrder kOrder = {.forward = {{0, 5, 4}}};

// A residue's sweep visits 8 sets of the real split, 2 and 2 of the two blocks at distance 8, 1 and 7 of the
// two blocks at distance 4 on each line pair: 20 visits.
constexpr int kVisitsOfAPair = 20;

std::vector<CursorEntry> forward_hints(const PassOrder& order) {
  ScratchLookAhead ahead = look_ahead_of(Sign::minus, kRows);
  ahead.placement.bursts_by_residue = true;
  const Plan plan = make_plan(Sign::minus, kRows, Walk::scratch_columns);
  const std::vector<SetVisits> visits = set_visits(plan.forward, order, true, kLines);
  return cursor_entries(placed_entries(Sign::minus, kRows, ahead, order, visits, true), visits, kLines);
}

TEST(Sse2VisitPlacement, AResidueTouchesItsRowsAsItsSweepBeginsAndRequestsEachLinePairWithItsOwn) {
  const std::vector<CursorEntry> hints = forward_hints(kOrder);
  ASSERT_EQ(hints.size(), 4 * 3 + 1u);
  for (int residue = 0; residue < 4; ++residue) {
    SCOPED_TRACE("residue " + std::to_string(residue));
    const std::uint32_t sweep = 2 * kVisitsOfAPair * residue * CursorEntry::kMoments;
    const CursorEntry& touch = hints[3 * residue];
    EXPECT_EQ(touch.when, sweep);
    EXPECT_EQ(touch.pairs, 0) << "a touch";
    EXPECT_EQ(touch.first, 32 + 8 * residue);
    EXPECT_EQ(touch.rows, 8);
    for (int pair = 0; pair < 2; ++pair) {
      const CursorEntry& request = hints[3 * residue + 1 + pair];
      EXPECT_EQ(request.when, sweep + pair * kVisitsOfAPair * CursorEntry::kMoments) << "pair " << pair;
      EXPECT_EQ(request.first, 32 + 8 * residue);
      EXPECT_EQ(request.rows, 8);
      EXPECT_EQ(request.pair, pair);
      EXPECT_EQ(request.pairs, 1);
    }
  }
  EXPECT_EQ(hints.back().when, CursorEntry::kNever);
}

TEST(Sse2VisitPlacement, WithoutAnOrderABurstRequestsEveryLinePairAtItsSet) {
  const std::vector<CursorEntry> hints = forward_hints({});
  ASSERT_EQ(hints.size(), 4 * 2 + 1u);
  for (int residue = 0; residue < 4; ++residue) {
    // The residue's first set is the real split's set of row `residue`.
    EXPECT_EQ(hints[2 * residue].when, std::uint32_t(residue) * CursorEntry::kMoments);
    EXPECT_EQ(hints[2 * residue + 1].pairs, kLines / 2);
  }
}

/// A group names an inner level by its distance, which must be that level's alone: a name that two levels
/// answer to is refused, and the steps of one level at one distance are that level.
TEST(Sse2LevelNames, AnInnerLevelIsNamedByADistanceOfItsOwn) {
  Steps two_levels, one_level;
  two_levels.push_back({radix4_twiddle_forward{}, 2, 0, 4, 1, 0});
  two_levels.push_back({radix4_twiddle_forward{}, 1, 0, 4, 4, 0});
  one_level.push_back({real4_forward{}, 1, 0, 4, 1, 0});
  one_level.push_back({radix4_twiddle_forward{}, 1, 16, 4, 3, 1});
  EXPECT_THROW(steps_of({at(4), at(4), 4}, two_levels), std::logic_error);
  const StepGroup group = steps_of({at(4), at(4), 4}, one_level);
  EXPECT_EQ(group.first, 0);
  EXPECT_EQ(group.count, 2);
}

/// The forward runs of `rows` minus rows, as a family's placement and `order` place them.
std::vector<PlacedRun> forward_runs(int rows, const Placement& placement, const LevelOrder& order) {
  ScratchLookAhead ahead = look_ahead_of(Sign::minus, rows);
  ahead.placement = placement;
  const Plan plan = make_plan(Sign::minus, rows, Walk::scratch_columns);
  const PassOrder steps = pass_order(order, Sign::minus, rows);
  std::vector<PlacedRun> runs = placed_runs(ahead, Sign::minus, rows, plan.forward, steps, true);
  check_bursts(runs, steps, true);
  return runs;
}

/// The radix-3 rows of 192 name their steps by level: the outer level touches each residue's burst, and the
/// second step at distance 32 requests it. Their residues are those of the group, and a group of another
/// modulus than the table's rows fill is refused.
TEST(Sse2LoopTables, ATableTakesItsStepsByLevelAndItsResiduesFromItsGroup) {
  const Placement placement = scratch8k::placement_of(192);
  const std::vector<PlacedRun> runs = forward_runs(192, placement, scratch8k::order_of(Sign::minus, 192));
  ASSERT_EQ(runs.size(), 4u) << "the grouped loop's two runs, then one for each step at distance 4";
  const int want_steps[] = {0, 2};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(runs[i].step, want_steps[i]) << "run " << i;
    EXPECT_EQ(runs[i].shares, 16) << "run " << i;
  }
  EXPECT_THROW(forward_runs(192, placement, {.forward = {{kOuter, at(16), 8}}}), std::logic_error);
  EXPECT_THROW(forward_runs(192, placement, {}), std::logic_error) << "a table of a group without one";
}

/// The 224 rows of 16384 doubles deal their loops' rows to residues that no group has; their table says so,
/// and a run of such shares that does not say so is refused.
TEST(Sse2LoopTables, SharesThatAreNoGroupsResiduesAreRefusedUnlessTheTableSaysSo) {
  const Placement placement = {.loops = scratch16k_upper::kStripes,
                               .loop_count = std::size(scratch16k_upper::kStripes)};
  std::vector<PlacedRun> runs = forward_runs(224, placement, {});
  int shared = 0;
  for (PlacedRun& run : runs) {
    if (run.shares == 1) continue;
    ++shared;
    EXPECT_TRUE(run.across_levels) << "run at step " << run.step;
    run.across_levels = false;
    EXPECT_THROW(check_bursts({run}, {}, true), std::logic_error) << "run at step " << run.step;
  }
  EXPECT_EQ(shared, 3) << "the touches and the two requests of a residue";
}

/// A family's runs by level take the steps of their levels, or one step of a level, and each begins where the
/// one before it ends. 192 forward: the outer level, two steps at distance 32, two at 16, two at 4.
TEST(Sse2LoopTables, RunsNamedByLevelTakeTheirLevelsStepsInTheirOrder) {
  const auto runs_of_192 = [](const LevelRuns& runs) { return runs_of(runs, Sign::minus, 192); };
  const ScratchLookAhead levels =
      runs_of_192({.inverse = {}, .forward = {{kOuter, at(16), 116, 148, 2}, {at(4), at(4), 148, 192}}});
  EXPECT_EQ(levels.forward[0].steps, 5);
  EXPECT_EQ(levels.forward[1].steps, 2);
  EXPECT_EQ(levels.forward[1].first, 148);
  const ScratchLookAhead steps = runs_of_192({.inverse = {},
                                              .forward = {{kOuter, kOuter, 116, 120},
                                                          step_run({at(32), 0}, 120, 124),
                                                          step_run({at(32), 1}, 124, 148),
                                                          {at(16), at(4), 148, 192}}});
  const int want[] = {1, 1, 1, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(steps.forward[i].steps, want[i]) << "run " << i;
  EXPECT_THROW(
      runs_of_192({.inverse = {}, .forward = {{kOuter, at(32), 116, 148, 2}, {at(4), at(4), 148, 192}}}),
      std::logic_error)
      << "a run that leaves the level at distance 16 to none";
  EXPECT_THROW(runs_of_192({.inverse = {},
                            .forward = {{kOuter, kOuter, 116, 120},
                                        step_run({at(32), 1}, 120, 124),
                                        step_run({at(32), 0}, 124, 148),
                                        {at(16), at(4), 148, 192}}}),
               std::logic_error)
      << "the steps at distance 32 out of their order";
}

}  // namespace
}  // namespace vok::sse2
