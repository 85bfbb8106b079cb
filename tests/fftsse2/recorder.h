// Stands in for the processor, and notes the hints that a routine gives it.
#pragma once

#include <utility>
#include <vector>

#include "fftsse2/variant.h"

namespace vok::test {

struct Recorder {
  enum class Kind { touch, prefetcht1, prefetchw, prefetch };
  struct Hint {
    Kind kind;
    sse2::Address target;

    bool operator==(const Hint&) const = default;
  };

  [[gnu::noinline]] static void touch(const void* data) {
    hints.push_back({Kind::touch, sse2::address_of(data)});
  }
  [[gnu::noinline]] static void prefetcht1(sse2::Address target) {
    hints.push_back({Kind::prefetcht1, target});
  }
  [[gnu::noinline]] static void prefetchw(sse2::Address target) {
    hints.push_back({Kind::prefetchw, target});
  }
  [[gnu::noinline]] static void prefetch(sse2::Address target) { hints.push_back({Kind::prefetch, target}); }

  /// The hints since the last call, in their order.
  static std::vector<Hint> take() {
    step_starts.clear();
    set_marks.clear();
    visits.clear();
    return std::exchange(hints, {});
  }

  /// A hint with the place where a plan's step gave it: the step, the set whose work it came with, and
  /// whether it came after that work.
  struct Placed {
    Hint hint{};
    int step = -1, block = -1, row = -1;  ///< the set's block in its step, and its first row
    bool after_work = false;
    int lines_done = 0;  ///< the lines of the set done before it
  };

  /// The same, each with its place; hints before the first step are left out.
  static std::vector<Placed> take_placed() {
    const std::vector<StepMark> starts = step_starts;
    const std::vector<SetMark> marks = set_marks;
    const std::vector<Hint> all = take();
    std::vector<Placed> placed;
    std::size_t step = 0, mark = 0;
    Placed place;
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (; step < starts.size() && starts[step].at <= i; ++step) place = {.step = starts[step].step};
      for (; mark < marks.size() && marks[mark].at <= i; ++mark) {
        if (marks[mark].line_ends) {
          ++place.lines_done;
        } else if (marks[mark].ends) {
          place.after_work = true;
        } else {
          place.block = marks[mark].block, place.row = marks[mark].row, place.after_work = false;
          place.lines_done = marks[mark].first_line;
        }
      }
      if (place.step < 0) continue;
      place.hint = all[i];
      placed.push_back(place);
    }
    return placed;
  }

  /// The same, by the step of a plan that gave them, in their order; hints before the first step are left
  /// out.
  static std::vector<std::vector<Hint>> take_by_step() {
    std::vector<std::vector<Hint>> steps;
    const std::vector<StepMark> starts = std::exchange(step_starts, {});
    const std::vector<Hint> all = take();
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (std::size_t(starts[i].step) >= steps.size()) steps.resize(starts[i].step + 1);
      const std::size_t end = i + 1 < starts.size() ? starts[i + 1].at : all.size();
      steps[starts[i].step].insert(steps[starts[i].step].end(), all.begin() + starts[i].at,
                                   all.begin() + end);
    }
    return steps;
  }

  /// A set's work on some lines, in the order of the sweeps.
  struct Visit {
    int step, block, row, first_line, lines;

    bool operator==(const Visit&) const = default;
  };

  /// The visits since the last call, in their order.
  static std::vector<Visit> take_visits() {
    std::vector<Visit> all = std::exchange(visits, {});
    take();
    return all;
  }

  /// Where a set of a step begins or ends its work.
  struct SetMark {
    std::size_t at;  ///< the hints before it
    bool ends;
    int block, row;
    bool line_ends = false;
    int first_line = 0;  ///< of the set's visit
  };

  struct StepMark {
    std::size_t at;  ///< the hints before it
    int step;
  };

  static inline std::vector<Hint> hints;
  static inline std::vector<StepMark> step_starts;
  static inline std::vector<Visit> visits;
  static inline std::vector<SetMark> set_marks;
};

/// Hints whose steps, and the sets of each, the recorder tells apart.
template <class Hints>
struct MarkingSteps : Hints {
  static void step_begins(int step) { Recorder::step_starts.push_back({Recorder::hints.size(), step}); }
  static void set_begins(int block, int row) {
    Recorder::set_marks.push_back({Recorder::hints.size(), false, block, row});
    const int step = Recorder::step_starts.empty() ? -1 : Recorder::step_starts.back().step;
    Recorder::visits.push_back({step, block, row, 0, 0});
  }
  static void visit_lines(int first_line, int lines) {
    Recorder::visits.back().first_line = first_line, Recorder::visits.back().lines = lines;
    Recorder::set_marks.back().first_line = first_line;
  }
  static void set_ends() { Recorder::set_marks.push_back({Recorder::hints.size(), true, -1, -1}); }
  static void line_ends() { Recorder::set_marks.push_back({Recorder::hints.size(), false, -1, -1, true}); }
};

struct RecordedPrefetch : sse2::Policies<sse2::PrefetchSums, MarkingSteps<sse2::PrefetchHints<Recorder>>> {};
struct RecordedThreeDNow : sse2::Policies<sse2::ThreeDNowSums, MarkingSteps<sse2::ThreeDNowHints<Recorder>>> {
};

}  // namespace vok::test
