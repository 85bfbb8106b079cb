// What the families of scratch routines have in common: a member's look-ahead follows from its sign and rows.
//
// While a group is in the scratch buffer, its levels walk down the rows and request the next group. Each
// level carries rows of its own, 384 minus rows for example:
//
//   row 0                                                                        last row
//   |- level 1 -|- level 2 -|- level 3 and the outer one -|
//                                                        |- outer -|- 3 -|- 3 -|- 2 -|- 1 -|
//    0       47          91                         187 186     250   266   298   338    384
//
// So a group that goes both ways covers every row, and the few where the walks overlap twice. Where levels
// are grouped in a run, its rows are spread over all of their steps.
#pragma once

#include <algorithm>
#include <stdexcept>

#include "fftsse2/plan.h"
#include "fftsse2/two_pass/member.h"
#include "fftsse2/two_pass/placement.h"

namespace vok::sse2 {

/// The runs of a minus routine, which are the same in every family: those of its inverse levels, then those
/// of its forward levels. A run is {steps, first row, end, block}; {1} is a step that requests nothing, as
/// most blocks of real rows do.
constexpr ScratchLookAhead minus_look_ahead(int rows) {
  // clang-format off
  switch (rows) {
    case   40: return {{{5, 0, 20, 10}}, {{5, 20, 40, 5}}};
    case   48: return {{{5, 0, 24, 12}}, {{5, 24, 48, 6}}};
    case   56: return {{{5, 0, 28, 14}}, {{6, 28, 56, 7}}};
    case   64: return {{{5, 0, 32, 16}}, {{5, 32, 64, 8}}};
    case   80: return {{{1}, {1, 0, 18}, {3, 18, 42, 3}}, {{5, 40, 80, 10}}};
    case   96: return {{{1}, {1, 0, 22}, {3, 22, 46, 3}}, {{5, 44, 96, 13}}};
    case  112: return {{{1}, {1, 0, 26}, {3, 22, 62, 5}}, {{6, 56, 112, 14}}};
    case  128: return {{{1, 0, 2}, {1, 2, 32}, {3, 32, 64, 4}}, {{5, 64, 128, 16}}};
    case  160: return {{{1}, {1, 0, 38}, {5, 38, 102, 8}}, {{5, 60, 124, 4}, {1}, {1, 124, 160}}};
    case  192: return {{{1}, {1, 0, 46}, {5, 46, 142, 12}}, {{5, 116, 148, 2}, {1}, {1, 148, 192}}};
    case  224: return {{{1, 0, 2}, {1, 2, 56}, {5, 56, 168, 14}}, {{6, 72, 168, 6}, {1, 168, 172}, {1, 172, 224}}};
    case  256: return {{{1, 0, 2}, {1, 2, 64}, {5, 64, 192, 16}}, {{5, 128, 192, 4}, {1, 192, 196}, {1, 196, 256}}};
    case  320: return {{{2, 0, 39}, {2, 39, 75}, {3, 75, 171, 3}}, {{5, 170, 282, 7}, {2, 282, 320}}};
    case  384: return {{{2, 0, 47}, {2, 47, 91}, {3, 91, 187, 3}},
                       {{1, 186, 250}, {1, 250, 266}, {1, 266, 298}, {2, 298, 338}, {2, 338, 384}}};
    case  448: return {{{1, 0, 2}, {1, 2, 57}, {1, 57, 65}, {1, 65, 117}, {3, 117, 277, 5}},
                       {{1, 162, 290, 2}, {1, 290, 306}, {1, 306, 338}, {1}, {2, 338, 394}, {2, 394, 448}}};
    case  512: return {{{1, 0, 1}, {1, 1, 64}, {1, 64, 68}, {1, 68, 128}, {3, 128, 256, 4}},
                       {{1, 256, 320}, {1, 320, 352}, {1, 352, 384}, {1, 384, 392}, {1, 392, 448}, {1, 448, 450},
                        {1, 450, 512}}};
    case  640: return {{{2, 0, 79}, {2, 79, 155}, {5, 155, 347, 6}},
                       {{5, 337, 529, 3}, {2, 529, 601}, {2, 601, 640}}};
    case  768: return {{{2, 0, 95}, {2, 95, 187}, {5, 187, 411, 7}},
                       {{5, 394, 586, 3}, {2, 586, 674}, {2, 674, 768}}};
    // Where the levels of distance 2 and 8 part their rows, and the forward levels after the grouped ones, is
    // left open; each of those runs spreads over all of them.
    case  896: return {{{4, 0, 219}, {5, 219, 443, 7}}, {{4, 426, 682, 4}, {6, 682, 896}}};
    case 1024: return {{{2, 0, 127}, {2, 127, 251}, {5, 251, 539, 9}},
                       {{5, 522, 778, 4}, {2, 778, 898}, {2, 898, 1024}}};
  }
  // clang-format on
  throw std::invalid_argument("no minus routine has so many rows");
}

/// A plus routine gives each step a run of its own, one row at a time, and these are where they begin and
/// end.
struct PlusRuns {
  int inverse[ScratchLookAhead::kMaxRuns], forward[ScratchLookAhead::kMaxRuns];
};

constexpr PlusRuns plus_runs(int rows) {
  // clang-format off
  switch (rows) {
    case   48: return {{0,  12,  18,  26},            {26,  30,  32,  36,  48}};
    case   64: return {{0,  16,  24,  32},            {32,  40,  48,  64}};
    case   96: return {{0,  12,  24,  56},            {56,  72,  76,  84,  96}};
    case  128: return {{0,  16,  32,  64},            {64,  96, 112, 128}};
    case  192: return {{0,  24,  48,  72, 104},       {104, 120, 128, 144, 168, 192}};
    case  256: return {{0,  32,  64,  96, 128},       {128, 160, 192, 224, 256}};
    case  384: return {{0,  48,  96, 144, 208},       {208, 240, 256, 288, 336, 384}};
    case  512: return {{0,  64, 128, 192, 256},       {256, 320, 384, 448, 512}};
    case  768: return {{0,  96, 192, 288, 336, 400},  {400, 432, 448, 480, 576, 672, 768}};
    case 1024: return {{0, 128, 256, 320, 384, 512},  {512, 640, 704, 832, 960, 1024}};
  }
  // clang-format on
  throw std::invalid_argument("no plus routine has so many rows");
}

constexpr void one_step_each(const int (&bounds)[ScratchLookAhead::kMaxRuns],
                             RowRun (&runs)[ScratchLookAhead::kMaxRuns]) {
  for (int i = 0; i + 1 < ScratchLookAhead::kMaxRuns && bounds[i + 1] != 0; ++i)
    runs[i] = {1, bounds[i], bounds[i + 1]};
}

constexpr ScratchLookAhead plus_look_ahead(int rows) {
  const PlusRuns bounds = plus_runs(rows);
  ScratchLookAhead ahead;
  one_step_each(bounds.inverse, ahead.inverse);
  one_step_each(bounds.forward, ahead.forward);
  return ahead;
}

/// Each run fits its steps, and its blocks fit its rows.
constexpr bool fits(const RowRun (&runs)[ScratchLookAhead::kMaxRuns], const Steps& steps) {
  int carrying = 0, taken = 0;
  for (const Step& step : steps) carrying += carries_runs(step);
  for (const RowRun& run : runs) {
    if (run.rows() < 0 || run.rows() % run.block != 0) return false;
    taken += run.steps;
  }
  return taken == carrying;
}

constexpr ScratchLookAhead look_ahead_of(Sign sign, int rows) {
  const ScratchLookAhead ahead = sign == Sign::minus ? minus_look_ahead(rows) : plus_look_ahead(rows);
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  if (!fits(ahead.inverse, plan.inverse) || !fits(ahead.forward, plan.forward))
    throw std::logic_error("the runs do not fit the steps");
  return ahead;
}

/// A member whose family splits its rows over the steps otherwise, checked as the shared runs are.
constexpr Member with_runs(Member member, const ScratchLookAhead& runs) {
  const Plan plan = make_plan(member.sign, member.rows, Walk::scratch_columns);
  if (!fits(runs.inverse, plan.inverse) || !fits(runs.forward, plan.forward))
    throw std::logic_error("the runs do not fit the steps");
  std::ranges::copy(runs.inverse, member.scratch_ahead.inverse);
  std::ranges::copy(runs.forward, member.scratch_ahead.forward);
  return member;
}

/// Two groups wide, which spreads a group's rows over the cache sets.
constexpr int usual_tail(int lines) { return 2 * lines * kLineBytes; }

/// The tail of the routines for caches too small to hold a second group. They do not look ahead.
inline constexpr int kShortRows = -kPadLines * kLineBytes;

constexpr Member scratch_member(Sign sign, int rows, int row_doubles, int lines, int tail) {
  return {.sign = sign,
          .rows = rows,
          .chunks = row_doubles / (kChunkLines * kLineDoubles),
          .lines = lines,
          .tail = tail,
          .storage = Storage::scratch,
          .scratch_ahead = tail == kShortRows ? ScratchLookAhead{} : look_ahead_of(sign, rows)};
}

constexpr Member scratch_member(Sign sign, int rows, int row_doubles, int lines) {
  return scratch_member(sign, rows, row_doubles, lines, usual_tail(lines));
}

/// A member of a family whose levels place its rows more closely than its runs say.
constexpr Member placed(Member member, const Placement& placement) {
  member.scratch_ahead.placement = placement;
  return member;
}

/// A member whose levels at large distances go together by residues, as `order` names them.
constexpr Member with_order(Member member, const LevelOrder& order) {
  member.order = pass_order(order, member.sign, member.rows);
  return member;
}

/// In two families the plus routines of 384 rows touch only every fourth of the rows 96 to 143, which their
/// third inverse step requests.
constexpr Member with_sparse_touches(Member member) {
  if (member.sign == Sign::minus || member.rows != 384) return member;
  member.scratch_ahead.inverse[2].touch_mask = 0b11;
  return member;
}

}  // namespace vok::sse2
