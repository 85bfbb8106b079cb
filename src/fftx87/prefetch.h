// The two ways in which a routine asks for data before it needs them. Neither changes a result.
#pragma once

#include <cstddef>

#include "fftx87/extended.h"

namespace vok::x87 {

struct NoPrefetch {
  static void line(const void*, std::ptrdiff_t = 0) {}
  static void touch(const void*) {}
};

struct PrefetchT1 {
  /// Fetches 32 bytes into the second-level cache. `pairs_ahead` may lead out of the data.
  static void line(const void* base, std::ptrdiff_t pairs_ahead = 0) {
    asm volatile("prefetcht1 (%0,%1)" : : "r"(base), "r"(pairs_ahead * std::ptrdiff_t{sizeof(Pair)}));
  }
  /// A real read, since a processor may drop a hint for a page that is not in its address cache.
  static void touch(const void* address) { (void)*static_cast<const volatile char*>(address); }
};

}  // namespace vok::x87
