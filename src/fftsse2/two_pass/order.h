// The order in which pass 1 visits the sets of a group's steps, as data of a member.
//
// A step on its own does its sets one after the other, each on every line of the group. Levels at large
// distances go together instead, so that a few rows stay in the cache through several of them: for each
// residue of their rows, and for each line pair, each of their steps in turn does its sets of that residue on
// that line pair. A family names such levels as the pass meets them: the outer level, which works on the
// words, or an inner level by the distance between the rows of its sets, which no other inner level of the
// direction shares. With 128 minus rows and 8 lines, {kOuter, at(4), 4} forward reads
//
//   residue 0, lines 0-1:  the real split on rows 0, 4, ..., 60 (with 64 on), then radix 4 at distance 16 on
//                          0, 4, 8, 12 and 64, ..., 76, then radix 4 at distance 4 on 0, 16, ..., 112
//   residue 0, lines 2-3:  the same sets again
//   ...
//   residue 3, lines 6-7:  the same levels on the rows 4k + 3
//   then the last level, set by set over every line
//
// A residue is closed under levels whose distances are all multiples of the modulus, so the order changes no
// value. The names become the steps of the plan once, as the member is made (`with_order`).
#pragma once

#include <stdexcept>

#include "fftsse2/plan.h"

namespace vok::sse2 {

/// A level of a direction: the outer one, or the inner one whose sets have rows `distance` apart.
struct LevelName {
  int distance = 0;  ///< 0: the outer level

  constexpr bool names(const Step& step) const {
    return distance == 0 ? step.level == kOuterLevel : step.level != kOuterLevel && step.distance == distance;
  }
};

inline constexpr LevelName kOuter{};
constexpr LevelName at(int distance) { return {distance}; }

/// The levels from `first` to `last`, in the order of the pass, taken together by residues modulo `modulus`.
struct Together {
  LevelName first, last;
  int modulus = 0;  ///< 0 ends the groups of a direction
};

/// How a family writes the order of a member.
struct LevelOrder {
  static constexpr int kMaxGroups = 4;
  Together forward[kMaxGroups]{}, inverse[kMaxGroups]{};
};

/// Steps `first` to `first + count - 1` of a direction, taken together by residues modulo `modulus`.
struct StepGroup {
  int first = 0, count = 0;  ///< a count of 0 ends the groups of a direction
  int modulus = 1;

  constexpr bool holds(int step) const { return step >= first && step < first + count; }
};

/// The order of a member in the steps of its plan.
struct PassOrder {
  static constexpr int kMaxGroups = LevelOrder::kMaxGroups;
  StepGroup forward[kMaxGroups]{}, inverse[kMaxGroups]{};

  constexpr const StepGroup (&groups(bool forward_pass) const)[kMaxGroups] {
    return forward_pass ? forward : inverse;
  }
};

/// The group that begins at `step`, or one of no steps.
constexpr StepGroup group_at(const StepGroup (&groups)[PassOrder::kMaxGroups], int step) {
  for (const StepGroup& group : groups)
    if (group.count != 0 && group.first == step) return group;
  return {};
}

/// The group that holds `step`, or one of no steps.
constexpr StepGroup group_of(const PassOrder& order, bool forward, int step) {
  for (const StepGroup& group : order.groups(forward))
    if (group.holds(step)) return group;
  return {};
}

/// The steps that `name` names all belong to one level.
constexpr void check_named_level(const LevelName& name, const Steps& steps) {
  const Step* named = nullptr;
  for (const Step& step : steps) {
    if (!name.names(step)) continue;
    if (named != nullptr && step.level != named->level)
      throw std::logic_error("two inner levels of a direction have the distance that a group names");
    named = &step;
  }
}

/// The steps of the named levels: from the first step of `first` to the last of `last`.
constexpr StepGroup steps_of(const Together& together, const Steps& steps) {
  check_named_level(together.first, steps);
  check_named_level(together.last, steps);
  int first = -1, last = -1;
  for (int i = 0; i < steps.size(); ++i) {
    if (first < 0 && together.first.names(steps[i])) first = i;
    if (together.last.names(steps[i])) last = i;
  }
  if (first < 0 || last < first)
    throw std::logic_error("a group names levels that its direction does not have");
  return {first, last - first + 1, together.modulus};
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

constexpr void resolve(const Together (&named)[LevelOrder::kMaxGroups], const Steps& steps,
                       StepGroup (&groups)[PassOrder::kMaxGroups]) {
  for (int i = 0; i < LevelOrder::kMaxGroups && named[i].modulus != 0; ++i)
    groups[i] = steps_of(named[i], steps);
  check_groups(groups, steps);
}

/// The order of a member of `sign` and `rows` in the steps of its plan, checked.
constexpr PassOrder pass_order(const LevelOrder& named, Sign sign, int rows) {
  const Plan plan = make_plan(sign, rows, Walk::scratch_columns);
  PassOrder order;
  resolve(named.forward, plan.forward, order.forward);
  resolve(named.inverse, plan.inverse, order.inverse);
  return order;
}

}  // namespace vok::sse2
