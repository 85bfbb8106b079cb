// The order in which pass 1 visits the sets of a group's steps, as data of a member.
//
// A step on its own does its sets one after the other, each on every line of the group. Steps at large
// distances go together instead, so that a few rows stay in the cache through several levels: for each
// residue of their rows, and for each line pair, each step in turn does its sets of that residue on that
// line pair. With 128 minus rows, 8 lines, forward steps 0 to 4 by residues modulo 4:
//
//   residue 0, lines 0-1:  step 0 on rows 0, 4, ..., 60 (with 64 on)   step 1 on 0, 4, 8, 12 (16 apart) ...
//   residue 0, lines 2-3:  the same sets again
//   ...
//   residue 3, lines 6-7:  step 0 on rows 3, 7, ..., 63                 ...          step 4 on 16b + 3
//   then steps 5 and 6, set by set, every line each
//
// A residue is closed under the group's steps when all their distances are multiples of the modulus, so the
// order changes no value.
#pragma once

#include <stdexcept>

#include "fftsse2/plan.h"

namespace vok::sse2 {

/// Steps `first` to `first + count - 1` of a direction, taken together by residues modulo `modulus`.
struct StepGroup {
  int first = 0, count = 0;  ///< a count of 0 ends the groups of a direction
  int modulus = 1;

  constexpr bool holds(int step) const { return step >= first && step < first + count; }
};

struct PassOrder {
  static constexpr int kMaxGroups = 4;
  StepGroup forward[kMaxGroups]{}, inverse[kMaxGroups]{};

  constexpr const StepGroup (&groups(bool forward_pass) const)[kMaxGroups] {
    return forward_pass ? forward : inverse;
  }
};

/// The group that begins at `step`, or one of no steps.
constexpr StepGroup group_at(const PassOrder& order, bool forward, int step) {
  for (const StepGroup& group : order.groups(forward))
    if (group.count != 0 && group.first == step) return group;
  return {};
}

/// The group that holds `step`, or one of no steps.
constexpr StepGroup group_of(const PassOrder& order, bool forward, int step) {
  for (const StepGroup& group : order.groups(forward))
    if (group.holds(step)) return group;
  return {};
}

/// The groups of a direction lie in order inside the scratch buffer, and each residue is closed.
constexpr void check_groups(const StepGroup (&groups)[PassOrder::kMaxGroups], const Steps& steps) {
  int next = 0;
  for (const StepGroup& group : groups) {
    if (group.count == 0) continue;
    if (group.first < next || group.first + group.count > steps.size() || group.modulus < 1)
      throw std::logic_error("the groups of a direction overlap or lie outside its steps");
    for (int i = group.first; i < group.first + group.count; ++i) {
      if (steps[i].level == 0) throw std::logic_error("a group holds a level that reads or writes the rows");
      if (steps[i].distance % group.modulus != 0)
        throw std::logic_error("a residue is not closed under a step of its group");
    }
    next = group.first + group.count;
  }
}

constexpr void check_order(const PassOrder& order, Sign sign, int rows) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  check_groups(order.forward, plan.forward);
  check_groups(order.inverse, plan.inverse);
}

}  // namespace vok::sse2
