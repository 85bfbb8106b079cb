// Doles out the look-ahead of a scratch member, so that the requests do not come in one burst.
#pragma once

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
  RowQueue(std::initializer_list<RowRun> runs, const GroupAhead& group, int calls)
      : run_(runs.begin()), group_(group), calls_(calls) {
    for (const RowRun& run : runs) requests_ += run.block * run.count * (group.lines / 2);
  }

  void advance() {
    credit_ += requests_;
    if (credit_ > 0) issue();
  }

 private:
  [[gnu::noinline]] void issue() {
    do {
      const int rows = run_->block;
      const Line* first = group_.first + (run_->first + block_ * rows) * group_.stride;
      if (line_ == 0)
        for (int row = 0; row < rows; ++row) Hints::touch(first + row * group_.stride + group_.lines - 2);
      for (int row = 0; row < rows; ++row)
        Hints::line_pair(address_of(first) + (row * group_.stride + group_.next + line_) * kLineBytes);
      credit_ -= rows * calls_;
      next_line_pair();
    } while (credit_ > 0);
  }

  void next_line_pair() {
    if ((line_ += 2) < group_.lines) return;
    line_ = 0;
    if (++block_ < run_->count) return;
    block_ = 0;
    ++run_;
  }

  const RowRun* run_ = nullptr;
  int block_ = 0, line_ = 0;
  GroupAhead group_{};
  // A call earns `requests_`, and a request costs `calls_`.
  int requests_ = 0, calls_ = 0, credit_ = 0;
};

}  // namespace vok::sse2
