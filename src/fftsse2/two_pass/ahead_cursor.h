// The cursor that issues the look-ahead of a scratch member as the sweeps of its steps begin and end each
// set.
//
// Results never depend on it.
#pragma once

#include <span>

#include "fftsse2/two_pass/look_ahead.h"
#include "fftsse2/variant.h"

namespace vok::sse2 {

/// The group in hand in the rows of the destination, and where the next one lies.
struct GroupAhead {
  const Line* first;
  std::ptrdiff_t stride;  ///< from row to row
  int lines;
  std::ptrdiff_t next;  ///< from this group to the next, in lines
};

/// Issues the hints of each set of a direction as its steps come to them. The addresses of a set's rows are
/// worked out once, as the set begins; its line loop asks only at the lines where something falls.
template <class Hints>
class AheadCursor {
 public:
  /// A cursor that issues nothing.
  AheadCursor() = default;
  AheadCursor(std::span<const AheadEntry> entries, const GroupAhead& group)
      : next_(entries.data()),
        end_(entries.data() + entries.size()),
        first_(group.first),
        stride_(group.stride),
        lines_(group.lines),
        next_bytes_(group.next * kLineBytes) {}

  void set_begins() {
    ++set_;
    begin_lines_ = end_lines_ = 0;
    pieces_ = 0;
    for (; next_ != end_ && next_->set == set_ && !next_->after_work; ++next_) {
      if (next_->touches) touch(*next_);
      if (!next_->requests) continue;
      if (next_->pieces == Pieces::whole) {
        request(*next_, 0, lines_);
      } else {
        follow_lines(*next_);
      }
    }
  }

  /// Whether the set's requests fall at the start of its own line `line`, or at its end.
  bool at_begin(std::ptrdiff_t line) const { return begin_lines_ >> line & 1; }
  bool at_end(std::ptrdiff_t line) const { return end_lines_ >> line & 1; }

  /// As the set begins its own line `line`.
  [[gnu::noinline]] void line_begins(int line) const {
    for (int i = 0; i < pieces_; ++i) {
      const Piece& piece = piece_[i];
      const AheadEntry& entry = *piece.entry;
      if (entry.pieces == Pieces::before_pairs) request(piece, line, 0, entry.rows);
      if (entry.pieces == Pieces::before_shares) {
        const int every = 2 * entry.parts, done = entry.part * lines_ + line;
        if (done % every == 0) request(piece, 2 * (done / every), 0, entry.rows);
      }
    }
  }

  /// Once the set has done its own line `line`.
  [[gnu::noinline]] void line_ends(int line) const {
    for (int i = 0; i < pieces_; ++i) {
      const Piece& piece = piece_[i];
      const AheadEntry& entry = *piece.entry;
      if (entry.pieces == Pieces::spread) {
        // The line pairs of the block's rows fall evenly on the lines of all its sets.
        const int every = 2 * entry.parts, done = entry.part * lines_ + line + 1;
        if (done % every == 0) request(piece, 2 * (done / every - 1), 0, entry.rows);
      }
      if (entry.pieces == Pieces::after_lines) request(piece, line - line % 2, line % 2, line % 2 + 1);
    }
  }

  void set_ends() {
    begin_lines_ = end_lines_ = 0;
    for (; next_ != end_ && next_->set == set_; ++next_) {
      if (next_->touches) touch(*next_);
      if (next_->requests && next_->pieces == Pieces::whole) request(*next_, 0, lines_);
    }
  }

 private:
  /// An entry whose requests follow the set's lines, and the address of its first row in the next group.
  struct Piece {
    const AheadEntry* entry;
    Address first;
  };

  Address next_group(const AheadEntry& entry) const {
    return address_of(first_ + entry.first * stride_) + next_bytes_;
  }

  /// The entry's rows in the group in hand, each at its last line pair.
  [[gnu::noinline]] void touch(const AheadEntry& entry) const {
    const Line* row = first_ + entry.first * stride_ + lines_ - 2;
    for (int i = 0; i < entry.rows; ++i, row += stride_) Hints::page_touch(row);
  }

  /// The line pairs from `line` to before `end` of all the entry's rows, in the next group: one line pair
  /// after the other.
  [[gnu::noinline]] void request(const AheadEntry& entry, int line, int end) const {
    const Address first = next_group(entry);
    const std::ptrdiff_t stride = stride_ * kLineBytes;
    for (Address pair = first + line * kLineBytes; line < end; line += 2, pair += 2 * kLineBytes) {
      Address target = pair;
      for (int row = 0; row < entry.rows; ++row, target += stride) Hints::line_pair(target);
    }
  }

  /// The line pair at `line` of the piece's rows from `row` to before `rows`.
  void request(const Piece& piece, int line, int row, int rows) const {
    const std::ptrdiff_t stride = stride_ * kLineBytes;
    Address target = piece.first + row * stride + line * kLineBytes;
    for (; row < rows; ++row, target += stride) Hints::line_pair(target);
  }

  /// Notes an entry whose requests wait for the set's lines, and the lines at which they come.
  void follow_lines(const AheadEntry& entry) {
    piece_[pieces_++] = {&entry, next_group(entry)};
    for (int line = 0; line < lines_; ++line) {
      const unsigned bit = 1u << line;
      switch (entry.pieces) {
        case Pieces::before_pairs:
          if (line % 2 == 0) begin_lines_ |= bit;
          break;
        case Pieces::before_shares:
          if ((entry.part * lines_ + line) % (2 * entry.parts) == 0) begin_lines_ |= bit;
          break;
        case Pieces::spread:
          if ((entry.part * lines_ + line + 1) % (2 * entry.parts) == 0) end_lines_ |= bit;
          break;
        case Pieces::after_lines:
          end_lines_ |= bit;
          break;
        case Pieces::whole:
          break;
      }
    }
  }

  const AheadEntry* next_ = nullptr;
  const AheadEntry* end_ = nullptr;
  const Line* first_ = nullptr;  ///< the group in hand, in row 0 of the destination
  std::ptrdiff_t stride_ = 0;    ///< from row to row, in lines
  int lines_ = 0;
  std::ptrdiff_t next_bytes_ = 0;  ///< from this group to the next
  int set_ = -1;
  unsigned begin_lines_ = 0, end_lines_ = 0;  ///< a bit for each line of the set in hand
  int pieces_ = 0;
  Piece piece_[kMostLinePieces]{};
};

}  // namespace vok::sse2
