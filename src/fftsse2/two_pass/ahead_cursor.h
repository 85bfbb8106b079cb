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
        stride_bytes_(group.stride * kLineBytes),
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

  /// As the set begins its own line `line`. These two are inlined in the line loop, where a call would cost
  /// its registers at every line that requests.
  void line_begins(int line) {
    for (int i = 0; i < pieces_; ++i) {
      Piece& piece = piece_[i];
      if (piece.at_begin && (piece.lines >> line & 1)) request_pair(piece);
    }
  }

  /// Once the set has done its own line `line`.
  void line_ends(int line) {
    for (int i = 0; i < pieces_; ++i) {
      Piece& piece = piece_[i];
      if (piece.at_begin || !(piece.lines >> line & 1)) continue;
      if (piece.pieces == Pieces::after_lines) {
        // The first row after the first line of the pair, the second after the second.
        if (line % 2 == 0) {
          Hints::line_pair(piece.next);
        } else {
          Hints::line_pair(piece.next + stride_bytes_);
          piece.next += 2 * kLineBytes;
        }
      } else {
        request_pair(piece);
      }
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
  /// An entry whose requests follow the set's lines: the lines at which it requests, and its next line pair
  /// in the first of its rows of the next group. Each request takes the line pair after the last.
  struct Piece {
    Address next;
    unsigned lines;  ///< a bit for each line of the set
    int rows;
    Pieces pieces;
    bool at_begin;  ///< of the lines in `lines`, else at their end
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
    for (Address pair = first + line * kLineBytes; line < end; line += 2, pair += 2 * kLineBytes) {
      Address target = pair;
      for (int row = 0; row < entry.rows; ++row, target += stride_bytes_) Hints::line_pair(target);
    }
  }

  /// The piece's next line pair in all its rows.
  void request_pair(Piece& piece) const {
    Address target = piece.next;
    for (int row = 0; row < piece.rows; ++row, target += stride_bytes_) Hints::line_pair(target);
    piece.next += 2 * kLineBytes;
  }

  /// Notes an entry whose requests wait for the set's lines, the lines at which they come, and the line pair
  /// that comes first. Nothing here divides by a variable but once for a block of several sets.
  void follow_lines(const AheadEntry& entry) {
    // Requests that the sets of a block share come at every `every`-th of the lines done in them all: in this
    // set first at its line `first`, with the block's line pair `pair`.
    int first = 0, every = 1, pair = 0;
    bool at_begin = false;
    const auto shared = [&](int done) {
      every = 2 * entry.parts;
      // A block of one set, the usual case, needs no division.
      const int passed = entry.parts == 1 ? done / 2 : done / every, rest = done - passed * every;
      first = rest == 0 ? 0 : every - rest;
      return passed + (rest != 0);
    };
    switch (entry.pieces) {
      case Pieces::before_pairs:
        every = 2, at_begin = true;
        break;
      case Pieces::before_shares:
        at_begin = true;
        pair = 2 * shared(entry.part * lines_);
        break;
      case Pieces::spread:
        pair = 2 * (shared(entry.part * lines_ + 1) - 1);
        break;
      case Pieces::after_lines:
      case Pieces::whole:
        break;
    }
    unsigned lines = 0;
    for (int line = first; line < lines_; line += every) lines |= 1u << line;
    (at_begin ? begin_lines_ : end_lines_) |= lines;
    piece_[pieces_++] = {next_group(entry) + pair * kLineBytes, lines, entry.rows, entry.pieces, at_begin};
  }

  const AheadEntry* next_ = nullptr;
  const AheadEntry* end_ = nullptr;
  const Line* first_ = nullptr;  ///< the group in hand, in row 0 of the destination
  std::ptrdiff_t stride_ = 0;    ///< from row to row, in lines
  std::ptrdiff_t stride_bytes_ = 0;
  int lines_ = 0;
  std::ptrdiff_t next_bytes_ = 0;  ///< from this group to the next
  int set_ = -1;
  unsigned begin_lines_ = 0, end_lines_ = 0;  ///< a bit for each line of the set in hand
  int pieces_ = 0;
  Piece piece_[kMostLinePieces]{};
};

}  // namespace vok::sse2
