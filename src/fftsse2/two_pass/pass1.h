// Pass 1 on one column group: where its steps read and write, and what they request meanwhile.
#pragma once

#include <algorithm>

#include "fftsse2/two_pass/column_sweep.h"
#include "fftsse2/two_pass/member.h"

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
        dest_(dest) {}

  /// Where the words of a group lie between its inverse and its forward levels.
  GroupRows words(const Group& group) const {
    return in_place() ? rows_of(dest_, group) : scratch_rows(member_.lines);
  }

  GroupRows rows_of(fft_number number, const Group& group) const {
    return {lines_of(number) + group.at, member_.row_stride(), 0};
  }

  /// From the words at `from` to the rows of the destination. The first level reads them where they lie,
  /// which is 2 to 3% faster than copying them into the scratch buffer first.
  void pass1_forward_levels(const Group& group, const GroupRows& from) const {
    const GroupRows work = words(group), rows = rows_of(dest_, group);
    Cursor cursor = cursor_for(group, true);
    for (const Step& step : plan_.forward) {
      const bool last = step.level == 0;
      Hints::step_begins();
      run_step<V>(step, step.level == kOuterLevel ? from : work, last ? rows : work, member_.lines,
                  set_ahead(group, true, step), cursor);
    }
  }

  /// From the rows of the destination to `words(group)`.
  void pass1_inverse_levels(const Group& group) const {
    const GroupRows work = words(group), rows = rows_of(dest_, group);
    Cursor cursor = cursor_for(group, false);
    for (const Step& step : plan_.inverse) {
      const bool first = step.level == 0;
      Hints::step_begins();
      run_step<V>(step, first ? rows : work, work, member_.lines, set_ahead(group, false, step), cursor);
    }
  }

  /// From `words(group)` to the destination, untransformed.
  void put_back(const Group& group) const {
    if (in_place()) return;
    const GroupRows from = words(group), to = rows_of(dest_, group);
    for (int row = 0; row < member_.rows; ++row) std::copy_n(from.row(row), member_.lines, to.row(row));
  }

 private:
  using Hints = typename V::Hints;
  using Cursor = AheadCursor<Hints>;

  bool in_place() const { return member_.storage == Storage::in_place; }
  const Steps& steps(bool forward) const { return forward ? plan_.forward : plan_.inverse; }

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
  const fft_number dest_;
};

}  // namespace vok::sse2
