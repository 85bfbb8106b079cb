// How a routine asks for data before it needs them. Neither policy changes a result.
#pragma once

#include "fftx87/column.h"
#include "fftx87/geometry.h"

namespace vok::x87 {

struct NoPrefetch {
  static void line(const void*) {}
  static void page(const void*) {}
};

struct PrefetchT1 {
  /// Fetches a line of 32 bytes into the second-level cache.
  static void line(const void* address) { asm volatile("prefetcht1 (%0)" : : "r"(address)); }
  /// A real read, since a processor may drop a hint for a page that is not in its address cache.
  static void page(const void* address) { (void)*static_cast<const volatile char*>(address); }
};

/// Fetches the elements of a column in equal shares, one share after each level of the work in hand.
template <class Prefetch>
class LookAhead {
 public:
  LookAhead(const Column& ahead, int elements, int shares)
      : ahead_(ahead), elements_(elements), share_((elements + shares - 1) / shares) {}

  void fetch_share() {
    for (int left = share_; left > 0 && next_ < elements_; --left, ++next_)
      for (int pair = 0; pair < ahead_.width; pair += kPairsPerLine) Prefetch::line(ahead_[next_] + pair);
  }

 private:
  Column ahead_;
  int elements_, share_, next_ = 0;
};

}  // namespace vok::x87
