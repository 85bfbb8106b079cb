// Where the look-ahead of a scratch member falls among the sets of its steps, and the cursor that issues it.
//
// A direction's steps run their sets one after the other, and each set is numbered in that order. The rows of
// a run go to chosen sets, before or after their work:
//
//   step      |  3 (level 1, blocks 1 to 23)   |  4 (level 2, block 0)  | ...
//   set       |  9   10   11   12   ...        |  55   56   57   ...    |
//   rows      |  0    1    2    3   ...        |  46-57 58-69 ...       |   touched at the start of the set
//
// Results never depend on any of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

#include "fftsse2/plan.h"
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

/// A run of rows at its place among the sets of a direction. Its rows come in shares, one for each residue of
/// the sets' first rows modulo `shares`; a share's blocks are spread evenly over the sets of its residue.
struct PlacedRun {
  int step = 0, steps = 1;  ///< in the plan
  int first = 0;            ///< of share 0
  int per_share = 0;        ///< rows
  int shares = 1;
  int share_stride = 0;   ///< from the first row of one share to that of the next
  int block = 1;          ///< rows issued together
  int skip_sets = 0;      ///< the first sets of the run carry nothing
  bool late = false;      ///< each block goes to the last set of its part of the share, not the first
  int placed_shares = 0;  ///< the shares that carry rows, from share 0; 0: all
  bool touches = true, requests = true;
  bool touches_after_work = false, requests_after_work = false;
  int touch_mask = 0;  ///< a block whose first row has one of these bits in its number is not touched
  Pieces pieces = Pieces::whole;  ///< of the requests among the set's lines
};

/// The sets of a step, in the order in which the step runs them.
template <class F>
constexpr void for_each_set(const Step& step, F&& each) {
  const int rows = std::visit([]<class K>(K) { return K::rows; }, step.kernel);
  for (int block = 0; block < step.blocks; ++block)
    for (int row = 0; row < step.distance; ++row) each(step.first_row + block * rows * step.distance + row);
}

/// The look-ahead of a direction runs in its steps inside the scratch buffer: all of them but those of level
/// 0, which gather or scatter the group.
constexpr bool carries_runs(const Step& step) { return step.level != 0; }

constexpr int first_set(const Steps& steps, int step) {
  int sets = 0;
  for (int i = 0; i < step; ++i) sets += steps[i].blocks * steps[i].distance;
  return sets;
}

/// The set of its share that a block goes to, counted in the share's `sets`.
constexpr int place_of(const PlacedRun& run, int block, int sets) {
  return run.late ? ((block + 1) * run.block * sets + run.per_share - 1) / run.per_share - 1
                  : block * run.block * sets / run.per_share;
}

/// `value` as a field of an entry, which must hold it.
template <class Field>
constexpr Field entry_field(int value) {
  if (value < 0 || value > int(std::numeric_limits<Field>::max()))
    throw std::out_of_range("a look-ahead entry has no room for the value");
  return Field(value);
}

constexpr AheadEntry ahead_entry(int set, bool after_work, bool touches, bool requests, int first, int rows,
                                 Pieces pieces = Pieces::whole, int parts = 1) {
  return {.set = entry_field<std::uint16_t>(set),
          .first = entry_field<std::uint16_t>(first),
          .rows = entry_field<std::uint16_t>(rows),
          .parts = entry_field<std::uint8_t>(parts),
          .after_work = after_work,
          .touches = touches,
          .requests = requests,
          .pieces = pieces};
}

/// The entries of a block at the first of the `parts` sets that own it. Requests that follow the lines wait
/// in the entries of a set's start, and the line loop issues them.
constexpr void add_block(const PlacedRun& run, int set, int first, int parts,
                         std::vector<AheadEntry>& entries) {
  const bool touches = run.touches && (first & run.touch_mask) == 0;
  const Pieces pieces = run.requests ? run.pieces : Pieces::whole;
  if (pieces == Pieces::after_lines && run.block != 2)
    throw std::logic_error("the two lines of a line pair request the two rows of a block");
  if (run.requests_after_work || run.touches_after_work) {
    if (touches) entries.push_back(ahead_entry(set, run.touches_after_work, true, false, first, run.block));
    if (run.requests)
      entries.push_back(ahead_entry(set, run.requests_after_work && pieces == Pieces::whole, false, true,
                                    first, run.block, pieces, parts));
  } else {
    entries.push_back(ahead_entry(set, false, touches, run.requests, first, run.block, pieces, parts));
  }
}

constexpr void add_entries(const PlacedRun& run, const Steps& steps, std::vector<AheadEntry>& entries) {
  if (run.per_share == 0) return;
  const auto each_set = [&](auto&& visit) {
    int number = first_set(steps, run.step), skipped = 0;
    for (int i = run.step; i < run.step + run.steps; ++i)
      for_each_set(steps[i], [&](int row) {
        if (skipped++ >= run.skip_sets) visit(row % run.shares, number);
        ++number;
      });
  };
  // The sets of each share are counted first; a block's place among them follows from their number. A block
  // that is spread over its sets owns those up to the next block's, or to the end of the share.
  std::vector<int> sets(run.shares), seen(run.shares), next_block(run.shares);
  std::vector<std::vector<AheadEntry>> spreading(run.shares);  // the sets still to come of a share's blocks
  each_set([&](int share, int) { ++sets[share]; });
  const int placed_shares = run.placed_shares == 0 ? run.shares : run.placed_shares;
  const int blocks = run.per_share / run.block;
  each_set([&](int share, int set) {
    if (share >= placed_shares) return;
    const int index = seen[share]++;
    for (AheadEntry& entry : spreading[share])
      if (++entry.part < entry.parts) entry.set = entry_field<std::uint16_t>(set), entries.push_back(entry);
    std::erase_if(spreading[share], [](const AheadEntry& entry) { return entry.part + 1 >= entry.parts; });
    for (int& block = next_block[share]; block < blocks && place_of(run, block, sets[share]) == index;
         ++block) {
      const int next = block + 1 < blocks ? place_of(run, block + 1, sets[share]) : sets[share];
      const bool shared = run.pieces == Pieces::spread || run.pieces == Pieces::before_shares;
      const int parts = shared && !run.late ? std::max(1, next - index) : 1;
      add_block(run, set, run.first + share * run.share_stride + block * run.block, parts, entries);
      if (parts > 1) {
        AheadEntry rest = entries.back();
        rest.touches = false;
        spreading[share].push_back(rest);
      }
    }
  });
}

/// The most entries of one set whose requests follow its lines.
inline constexpr int kMostLinePieces = 8;

/// Every hint of a direction, in the order of its sets; those of one moment keep the order of their runs.
constexpr std::vector<AheadEntry> entries_of(const std::vector<PlacedRun>& runs, const Steps& steps) {
  std::vector<AheadEntry> entries;
  for (const PlacedRun& run : runs) add_entries(run, steps, entries);
  // A counting sort by set and moment, which keeps that order.
  const auto moment = [](const AheadEntry& entry) { return 2 * entry.set + entry.after_work; };
  std::vector<int> starts(2 * first_set(steps, steps.size()) + 1);
  for (const AheadEntry& entry : entries) ++starts[moment(entry) + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  std::vector<AheadEntry> sorted(entries.size());
  for (const AheadEntry& entry : entries) sorted[starts[moment(entry)]++] = entry;
  // The cursor keeps the entries of a set that follow its lines in a small array.
  for (std::size_t i = 0, count = 0; i < sorted.size(); ++i) {
    if (i > 0 && sorted[i].set != sorted[i - 1].set) count = 0;
    const AheadEntry& entry = sorted[i];
    if (entry.requests && !entry.after_work && entry.pieces != Pieces::whole && ++count > kMostLinePieces)
      throw std::logic_error("too many rows of one set follow its lines");
  }
  return sorted;
}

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
