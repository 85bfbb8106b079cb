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
    return std::exchange(hints, {});
  }

  /// The same, cut where each step of a plan began; hints before the first step are left out.
  static std::vector<std::vector<Hint>> take_by_step() {
    std::vector<std::vector<Hint>> steps;
    const std::vector<std::size_t> starts = std::exchange(step_starts, {});
    const std::vector<Hint> all = take();
    for (std::size_t i = 0; i < starts.size(); ++i)
      steps.emplace_back(all.begin() + starts[i],
                         i + 1 < starts.size() ? all.begin() + starts[i + 1] : all.end());
    return steps;
  }

  static inline std::vector<Hint> hints;
  static inline std::vector<std::size_t> step_starts;
};

/// Hints whose steps the recorder tells apart.
template <class Hints>
struct MarkingSteps : Hints {
  static void step_begins() { Recorder::step_starts.push_back(Recorder::hints.size()); }
};

struct RecordedPrefetch : sse2::Policies<sse2::PrefetchSums, MarkingSteps<sse2::PrefetchHints<Recorder>>> {};
struct RecordedThreeDNow : sse2::Policies<sse2::ThreeDNowSums, MarkingSteps<sse2::ThreeDNowHints<Recorder>>> {
};

}  // namespace vok::test
