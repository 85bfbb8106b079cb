// Doles out the look-ahead of one loop of a scratch member, so that the requests do not come in one burst.
#pragma once

#include <array>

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

template <class Hints>
class RowQueue {
 public:
  /// An empty queue.
  RowQueue() = default;

  /// All of the run is issued once `advance` has been called `calls` times.
  RowQueue(const RowRun& run, const GroupAhead& group, int calls)
      : run_(run), group_(group), row_(run.first), calls_(calls) {}

  void advance() {
    credit_ += run_.rows();
    if (credit_ > 0) issue();
  }

 private:
  [[gnu::noinline]] void issue() {
    do {
      const Line* first = group_.first + row_ * group_.stride;
      if ((row_ & run_.touch_mask) == 0)
        for (int row = 0; row < run_.block; ++row)
          Hints::page_touch(first + row * group_.stride + group_.lines - 2);
      stream_step(first, run_.block);
      credit_ -= run_.block * calls_;
      row_ += run_.block;
    } while (credit_ > 0);
  }

  /// Requests the next group in so many rows, from that of `first` on.
  void stream_step(const Line* first, int rows) const {
    for (int line = 0; line < group_.lines; line += 2)
      for (int row = 0; row < rows; ++row)
        Hints::line_pair(address_of(first) + (row * group_.stride + group_.next + line) * kLineBytes);
  }

  RowRun run_{};
  GroupAhead group_{};
  int row_ = 0;
  // A call earns the rows of the run, and a row costs `calls_`.
  int calls_ = 0, credit_ = 0;
};

/// The look-ahead of a direction runs in its steps inside the scratch buffer: all of them but those of level
/// 0, which gather or scatter the group.
constexpr bool carries_runs(const Step& step) { return step.level != 0; }

/// For each run, the sets of the steps that it spreads over; -1 where the runs do not fit the steps.
using RunSets = std::array<int, ScratchLookAhead::kMaxRuns>;

constexpr RunSets sets_of_runs(const RowRun (&runs)[ScratchLookAhead::kMaxRuns], const Steps& steps) {
  constexpr int kMax = ScratchLookAhead::kMaxRuns;
  RunSets sets{};
  int run = 0, left = runs[0].steps;
  for (const Step& step : steps) {
    if (!carries_runs(step)) continue;
    if (left == 0) {
      if (++run == kMax || runs[run].steps == 0) return {-1};
      left = runs[run].steps;
    }
    sets[run] += step.blocks * step.distance;
    --left;
  }
  const bool all_taken = left == 0 && (run + 1 == kMax || runs[run + 1].steps == 0);
  return all_taken ? sets : RunSets{-1};
}

/// Hands each step of a direction the queue of the run that it carries, in their order.
template <class Hints>
class RunQueues {
 public:
  using Queue = RowQueue<Hints>;

  /// Without runs, every step gets an empty queue.
  RunQueues() = default;
  RunQueues(const RowRun* runs, const int* sets, const GroupAhead& group)
      : run_(runs), sets_(sets), group_(group) {}

  Queue& of(const Step& step) {
    if (run_ == nullptr || !carries_runs(step)) return idle_;
    if (left_ == 0) {
      queue_ = Queue(*run_, group_, *sets_);
      left_ = run_->steps;
      ++run_, ++sets_;
    }
    --left_;
    return queue_;
  }

 private:
  const RowRun* run_ = nullptr;
  const int* sets_ = nullptr;
  GroupAhead group_{};
  int left_ = 0;
  Queue queue_, idle_;
};

}  // namespace vok::sse2
