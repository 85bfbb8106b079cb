// Pass 1 on one column group: where its steps read and write, and what they request meanwhile.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "fftsse2/two_pass/column_sweep.h"
#include "fftsse2/two_pass/group_visit.h"
#include "fftsse2/two_pass/member.h"
#include "fftsse2/two_pass/visit_order.h"

namespace vok::sse2 {

struct Group {
  std::ptrdiff_t at;    ///< its first line in row 0
  std::ptrdiff_t next;  ///< from there to the group that a scratch member requests
};

template <class V>
class Pass1 {
 public:
  Pass1(const Member& member, fft_number dest)
      : member_(member),
        plan_(make_plan(member.sign, member.rows, in_place() ? Walk::columns : Walk::scratch_columns)),
        forward_sweeps_(sweeps_of<V>(plan_.forward)),
        inverse_sweeps_(sweeps_of<V>(plan_.inverse)),
        forward_grouped_(grouped_steps(true)),
        inverse_grouped_(grouped_steps(false)),
        forward_visits_(group_visits(true)),
        inverse_visits_(group_visits(false)),
        dest_(dest) {}

  /// Where the words of a group lie between its inverse and its forward levels.
  GroupRows words(const Group& group) const {
    return in_place() ? rows_of(dest_, group) : scratch_rows(member_.lines);
  }

  GroupRows rows_of(fft_number number, const Group& group) const {
    return {lines_of(number) + group.at, member_.row_stride(), 0};
  }

  /// From the words at `from` to the rows of the destination. A scratch member first gathers them into the
  /// scratch buffer, where all its levels but the last work.
  void pass1_forward_levels(const Group& group, const GroupRows& from) const {
    const GroupRows work = words(group), rows = rows_of(dest_, group);
    if (!in_place() && from.first != work.first) copy_rows(from, work);
    Cursor cursor = cursor_for(group, true);
    run_steps(
        true,
        [&](const Step& step) {
          const bool outer = step.level == kOuterLevel, last = step.level == 0;
          return std::pair{in_place() && outer ? from : work, last ? rows : work};
        },
        group, cursor);
  }

  /// From the rows of the destination to `words(group)`.
  void pass1_inverse_levels(const Group& group) const {
    const GroupRows work = words(group), rows = rows_of(dest_, group);
    Cursor cursor = cursor_for(group, false);
    run_steps(
        false,
        [&](const Step& step) {
          return std::pair{step.level == 0 ? rows : work, work};
        },
        group, cursor);
  }

  /// From `words(group)` to the destination, untransformed.
  void put_back(const Group& group) const {
    if (in_place()) return;
    copy_rows(words(group), rows_of(dest_, group));
  }

 private:
  using Hints = typename V::Hints;
  using Cursor = AheadCursor<Hints>;

  bool in_place() const { return member_.storage == Storage::in_place; }
  const Steps& steps(bool forward) const { return forward ? plan_.forward : plan_.inverse; }

  /// Row by row, and line by line within a row.
  void copy_rows(const GroupRows& from, const GroupRows& to) const {
    for (int row = 0; row < member_.rows; ++row) std::copy_n(from.row(row), member_.lines, to.row(row));
  }

  /// The steps of a direction in the member's order, each sweep with the rows that `places` gives its step.
  /// A group of steps works in the scratch buffer, on the sets that its slots list, in one loop.
  template <class Places>
  void run_steps(bool forward, Places places, const Group& group, Cursor& cursor) const {
    const Steps& all = steps(forward);
    const auto& sweeps = forward ? forward_sweeps_ : inverse_sweeps_;
    const auto& visits = forward ? forward_visits_ : inverse_visits_;
    const StepGroup(&groups)[PassOrder::kMaxGroups] = member_.order.groups(forward);
    for (int i = 0, next_group = 0; i < all.size();) {
      if (group_at(groups, i).count != 0) {
        const GroupVisits<V>& loop = visits[next_group++];
        loop.run(loop, cursor);
        i += loop.group.count;
        continue;
      }
      const Step& step = all[i];
      const auto [from, to] = places(step);
      Hints::step_begins(i);
      sweeps[i](step, from, to, member_.lines, set_ahead(group, forward, step), cursor);
      ++i;
    }
  }

  /// What the sweeps of each grouped step of a direction find ready.
  std::array<GroupedStep, Steps::kMaxSteps> grouped_steps(bool forward) const {
    std::array<GroupedStep, Steps::kMaxSteps> grouped{};
    const PassOrder& order = member_.order;
    if (!has_groups(order)) return grouped;
    if (in_place() || member_.grouped == nullptr)
      throw std::logic_error("only a scratch member with its sets listed takes steps together");
    const GroupRows scratch = scratch_rows(member_.lines);
    const Steps& all = steps(forward);
    for (int i = 0; i < all.size(); ++i) {
      if (group_of(order, forward, i).count == 0) continue;
      const Step& step = all[i];
      GroupedStep& at = grouped[i];
      at = {.rows = scratch.first,
            .twiddles = first_twiddle(step),
            .first_row = std::int16_t(step.first_row),
            .distance = std::int16_t(step.distance),
            .lines = std::int16_t(member_.lines)};
      for (int row = 0; row < rows_in_set(step); ++row)
        at.set_bytes[row] = std::int32_t(scratch.offset(row * step.distance) * kLineBytes);
    }
    return grouped;
  }

  /// The loop of each group of a direction, in their order, with where its steps and slots lie.
  std::array<GroupVisits<V>, PassOrder::kMaxGroups> group_visits(bool forward) const {
    std::array<GroupVisits<V>, PassOrder::kMaxGroups> visits{};
    const auto& grouped = forward ? forward_grouped_ : inverse_grouped_;
    int next = 0, first_slot = 0;
    for (const StepGroup& together : member_.order.groups(forward)) {
      if (together.count == 0) continue;
      const SlotSets slots = forward ? member_.grouped->forward : member_.grouped->inverse;
      visits[next++] = {
          visits_run<V>(kernels_of(steps(forward), together), member_.scratch_ahead.radix8_next_lines),
          &grouped[together.first],
          slots.sets,
          slots.starts + first_slot,
          together,
          member_.lines};
      first_slot += together.modulus * together.count;
    }
    return visits;
  }

  Cursor cursor_for(const Group& group, bool forward) const {
    if (member_.placed_ahead == nullptr) return {};
    const CursorEntry* entries = forward ? member_.placed_ahead->forward : member_.placed_ahead->inverse;
    const GroupAhead rows{lines_of(dest_) + group.at, member_.row_stride(), group.next};
    return {entries, rows};
  }

  SetAhead set_ahead(const Group& group, bool forward, const Step& step) const {
    if (in_place()) return in_place_ahead(forward, step);
    const bool scatters = std::holds_alternative<radix4_twiddle_forward_scatter>(step.kernel);
    if (scatters && member_.scratch_ahead.any()) return {group.next, SetAhead::kAllRows};
    const bool radix8 = std::holds_alternative<radix8_real_inverse>(step.kernel);
    if (radix8 && member_.scratch_ahead.radix8_next_lines) return {.next_lines = true};
    return {};
  }

  /// In lines; 0 where the step requests nothing.
  std::ptrdiff_t in_place_offset(bool forward, const Step& step) const {
    const InPlaceLookAhead& ahead = member_.in_place_ahead;
    if (forward && step.level == kOuterLevel) return ahead.forward_rows * member_.row_stride();
    if (!forward && step.level == 0) {
      const bool real_block = member_.sign == Sign::minus && step.first_row == 0;
      return real_block ? 0 : ahead.inverse_rows * member_.row_stride();
    }
    return std::holds_alternative<real2_even_odd_forward>(step.kernel) ? 0 : member_.lines;
  }

  SetAhead in_place_ahead(bool forward, const Step& step) const {
    const std::ptrdiff_t offset = in_place_offset(forward, step), place = &step - steps(forward).begin();
    if (offset == 0) return {};
    for (const auto& partial : member_.in_place_ahead.partial)
      if (partial.forward == forward && partial.step == place) return {offset, partial.rows};
    return {offset, SetAhead::kAllRows};
  }

  const Member& member_;
  const Plan plan_;
  const std::array<StepSweep<V>, Steps::kMaxSteps> forward_sweeps_, inverse_sweeps_;
  const std::array<GroupedStep, Steps::kMaxSteps> forward_grouped_, inverse_grouped_;
  const std::array<GroupVisits<V>, PassOrder::kMaxGroups> forward_visits_, inverse_visits_;
  const fft_number dest_;
};

}  // namespace vok::sse2
