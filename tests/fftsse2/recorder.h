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
  static std::vector<Hint> take() { return std::exchange(hints, {}); }

  static inline std::vector<Hint> hints;
};

struct RecordedPrefetch : sse2::Policies<sse2::PrefetchSums, sse2::PrefetchHints<Recorder>> {};
struct RecordedThreeDNow : sse2::Policies<sse2::ThreeDNowSums, sse2::ThreeDNowHints<Recorder>> {};

}  // namespace vok::test
