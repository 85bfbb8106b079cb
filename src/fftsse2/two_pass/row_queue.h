// Doles out the look-ahead of a scratch member, so that the requests do not come in one burst.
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

template <class Hints>
class RowQueue {
 public:
  /// An empty queue.
  RowQueue() = default;

  /// All is issued once `advance` has been called `calls` times.
  RowQueue(std::span<const RowRun> runs, const GroupAhead& group, int calls)
      : run_(runs.data()), group_(group), calls_(calls) {
    for (const RowRun& run : runs) rows_ += run.end - run.first;
  }

  void advance() {
    credit_ += rows_;
    if (credit_ > 0) issue();
  }

 private:
  [[gnu::noinline]] void issue() {
    do {
      const int rows = run_->block, first_row = run_->first + rows_done_;
      const Line* first = group_.first + first_row * group_.stride;
      if ((first_row & run_->touch_mask) == 0)
        for (int row = 0; row < rows; ++row)
          Hints::page_touch(first + row * group_.stride + group_.lines - 2);
      stream_step(first, rows);
      credit_ -= rows * calls_;
      next_block();
    } while (credit_ > 0);
  }

  /// Requests the next group in so many rows, from that of `first` on.
  void stream_step(const Line* first, int rows) const {
    for (int line = 0; line < group_.lines; line += 2)
      for (int row = 0; row < rows; ++row)
        Hints::line_pair(address_of(first) + (row * group_.stride + group_.next + line) * kLineBytes);
  }

  void next_block() {
    if ((rows_done_ += run_->block) < run_->end - run_->first) return;
    rows_done_ = 0;
    ++run_;
  }

  const RowRun* run_ = nullptr;
  int rows_done_ = 0;
  GroupAhead group_{};
  // A call earns `rows_`, and a row costs `calls_`.
  int rows_ = 0, calls_ = 0, credit_ = 0;
};

}  // namespace vok::sse2
