// The cursor that issues the look-ahead of a scratch member as the sweeps of its steps begin and end each
// set, and each line of a set.
//
// Its hints come from the placement in the order of their moments, with their rows and line pairs worked out.
// So the cursor only keeps its place: the next hint, and when it comes in the set in hand. A sweep keeps
// these in registers; a run of lines without hints costs it one comparison, and a set three. A sweep of a
// group asks once how many sets it may run before the next hint, and runs those without asking.
//
// Results never depend on it.
#pragma once

#include "fftsse2/two_pass/look_ahead.h"
#include "fftsse2/variant.h"

namespace vok::sse2 {

/// The group in hand in the rows of the destination, and where the next one lies.
struct GroupAhead {
  const Line* first;
  std::ptrdiff_t stride;  ///< from row to row
  std::ptrdiff_t next;    ///< from this group to the next, in lines
};

/// Issues the hints of each set of a direction as its steps come to them.
template <class Hints>
class AheadCursor {
 public:
  /// A cursor that issues nothing.
  AheadCursor() = default;
  AheadCursor(const CursorEntry* entries, const GroupAhead& group)
      : next_(entries),
        due_(entries->when + CursorEntry::kMoments),
        first_(address_of(group.first)),
        stride_(group.stride * kLineBytes),
        ahead_(group.next * kLineBytes) {}

  void set_begins() {
    due_ -= CursorEntry::kMoments;
    if (due_ == 0) [[unlikely]]
      issue_at_set();
  }

  /// Whether hints fall before the set's own line `line`: at the end of the line before it, or at its start.
  /// The set's last line is done before its line `lines`.
  bool due_before(std::ptrdiff_t line) const { return due_ <= 2 * line + 1; }

  /// The first line before which hints fall, or a number past every set's last line.
  std::ptrdiff_t first_line_due() const { return due_ / 2; }

  /// Those hints, in their order. This is inlined in the line loop, where a call would cost its registers at
  /// every line that requests.
  void reach_line(std::ptrdiff_t line) {
    const std::uint32_t set = set_in_hand();
    for (const std::uint32_t until = set + 2 * line + 1; next_->when <= until; ++next_) request_pair(*next_);
    due_ = next_->when - set;
  }

  /// The sets from the next one on that come before the set in which the next hint falls.
  std::ptrdiff_t quiet_sets() const { return std::ptrdiff_t(due_ / CursorEntry::kMoments) - 1; }

  /// Moves on by `sets` of them, the last of which is then the set in hand.
  void pass_quietly(std::ptrdiff_t sets) { due_ -= std::uint32_t(sets) * CursorEntry::kMoments; }

  void set_ends() {
    if (due_ == CursorEntry::kAfterWork) [[unlikely]]
      issue_at_set();
  }

 private:
  /// The entry's first row in the group in hand, at its first line pair.
  Address row_of(const CursorEntry& entry) const {
    return first_ + entry.first * stride_ + entry.pair * 2 * kLineBytes;
  }

  /// The moment at which the set in hand begins.
  std::uint32_t set_in_hand() const { return next_->when - due_; }

  /// The touches and requests as the set begins, or after its work.
  void issue_at_set() {
    const std::uint32_t set = set_in_hand();
    for (const std::uint32_t when = next_->when; next_->when == when; ++next_) {
      const CursorEntry& entry = *next_;
      if (entry.pairs == 0) {
        touch(row_of(entry), entry.rows, stride_);
      } else {
        request(row_of(entry) + ahead_, entry.rows, entry.pairs, stride_);
      }
    }
    due_ = next_->when - set;
  }

  /// `rows` rows from `row`, `stride` bytes apart.
  [[gnu::noipa]] static void touch(Address row, int rows, std::ptrdiff_t stride) {
    for (int i = 0; i < rows; ++i, row += stride) Hints::page_touch(reinterpret_cast<const void*>(row));
  }

  /// `pairs` line pairs from `first` in each of `rows` rows: one line pair after the other.
  [[gnu::noipa]] static void request(Address first, int rows, int pairs, std::ptrdiff_t stride) {
    for (int pair = 0; pair < pairs; ++pair, first += 2 * kLineBytes) {
      Address target = first;
      for (int row = 0; row < rows; ++row, target += stride) Hints::line_pair(target);
    }
  }

  /// The entry's line pair in each of its rows. A single row, the usual case, needs no loop.
  void request_pair(const CursorEntry& entry) const {
    Address target = row_of(entry) + ahead_;
    if (entry.rows == 1) return Hints::line_pair(target);
    for (int row = 0; row < entry.rows; ++row, target += stride_) Hints::line_pair(target);
  }

  static constexpr CursorEntry kNoEntries[1] = {};

  const CursorEntry* next_ = kNoEntries;
  /// The next hint's moment, counted from the start of the set in hand. A cursor that issues nothing never
  /// comes to it.
  std::uint32_t due_ = CursorEntry::kNever;
  Address first_ = 0;          ///< the group in hand, in row 0 of the destination
  std::ptrdiff_t stride_ = 0;  ///< from row to row, in bytes
  std::ptrdiff_t ahead_ = 0;   ///< from this group to the next
};

}  // namespace vok::sse2
