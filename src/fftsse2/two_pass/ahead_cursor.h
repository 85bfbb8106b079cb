// The cursor that issues the look-ahead of a scratch member as the sweeps of its steps begin and end each
// set, and each line of a set.
//
// Its hints come from the placement in the order of their moments, with their rows and line pairs worked out.
// So the cursor only keeps its place: the next hint, when it comes, and the set in hand. A sweep keeps these
// in registers, and a set or a line without hints costs it one comparison.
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
        when_(entries->when),
        first_(address_of(group.first)),
        stride_(group.stride * kLineBytes),
        ahead_(group.next * kLineBytes) {}

  void set_begins() {
    set_ += CursorEntry::kMoments;
    if (when_ == set_) issue_at_set();
  }

  /// Whether the set has hints at the start of its own line `line`, or at its end.
  bool at_begin(std::ptrdiff_t line) const { return when_ == set_ + 2 * line + 1; }
  bool at_end(std::ptrdiff_t line) const { return when_ == set_ + 2 * line + 2; }

  /// The requests of those moments. They are inlined in the line loop, where a call would cost its registers
  /// at every line that requests.
  void line_begins() {
    for (const std::uint32_t when = when_; next_->when == when; ++next_) request_pair(*next_);
    when_ = next_->when;
  }

  void line_ends() {
    for (const std::uint32_t when = when_; next_->when == when; ++next_) request_pair(*next_);
    when_ = next_->when;
  }

  void set_ends() {
    if (when_ == set_ + CursorEntry::kAfterWork) issue_at_set();
  }

 private:
  /// The entry's first row in the group in hand, at its first line pair.
  Address row_of(const CursorEntry& entry) const {
    return first_ + entry.first * stride_ + entry.pair * 2 * kLineBytes;
  }

  /// The touches and requests as the set begins, or after its work.
  void issue_at_set() {
    for (const std::uint32_t when = when_; next_->when == when; ++next_) {
      const CursorEntry& entry = *next_;
      if (entry.pairs == 0) {
        touch(row_of(entry), entry.rows, stride_);
      } else {
        request(row_of(entry) + ahead_, entry.rows, entry.pairs, stride_);
      }
    }
    when_ = next_->when;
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
  std::uint32_t when_ = CursorEntry::kNever;    ///< of the next hint
  std::uint32_t set_ = -CursorEntry::kMoments;  ///< the moment at which the set in hand begins
  Address first_ = 0;                           ///< the group in hand, in row 0 of the destination
  std::ptrdiff_t stride_ = 0;                   ///< from row to row, in bytes
  std::ptrdiff_t ahead_ = 0;                    ///< from this group to the next
};

}  // namespace vok::sse2
