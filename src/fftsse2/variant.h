// What a two-pass routine tells the cache, and the two variants in which such routines come.
//
// No hint changes a result. Their targets are integers, because many lie outside the data.
#pragma once

#include <cstdint>

#include "fftsse2/kernels/line.h"
#include "fftsse2/kernels/sums.h"

namespace vok::sse2 {

using Address = std::uintptr_t;

inline Address address_of(const void* data) { return reinterpret_cast<Address>(data); }

/// The instructions themselves. The tests put a recorder in their place.
struct Processor {
  /// A read whose value is dropped. Unlike a prefetch it is sure to bring the page's translation in.
  static void touch(const void* data) { static_cast<void>(*static_cast<const volatile char*>(data)); }

  // Each is an instruction that the compiler must keep: it drops a built-in prefetch from any loop that does
  // nothing else, and would emit prefetcht0 for the other two.
  static void prefetcht1(Address target) { asm volatile("prefetcht1 %a0" : : "p"(target)); }
  static void prefetchw(Address target) { asm volatile("prefetchw %a0" : : "p"(target)); }
  static void prefetch(Address target) { asm volatile("prefetch %a0" : : "p"(target)); }
};

struct NoHints {
  /// Look-ahead: for data that a later loop will need.
  static void page_touch(const void*) {}
  static void line_pair(Address) {}
  /// For the next iteration of the same loop.
  static void prefetch_line(Address) {}
  static void next_source_line(Address) {}
  /// Where the work turns to a step of a plan, and each of its sets begins and ends its work on some of the
  /// lines (the scatter's line by line as well): nothing for the processor, and marks for the tests'
  /// recorder.
  static void step_begins(int /*step*/) {}
  static void set_begins(int /*block*/, int /*row*/) {}
  static void visit_lines(int /*first_line*/, int /*lines*/) {}
  static void set_ends() {}
  static void line_ends() {}
  /// Each set of lines that a level of pass 2 works on, in the order of the work: for the tests' recorder.
  template <int rows>
  static void visits(const LineSet<rows>&) {}
};

/// For processors that fetch 128 bytes at a time.
template <class Port = Processor>
struct PrefetchHints : NoHints {
  static void page_touch(const void* data) { Port::touch(data); }
  static void line_pair(Address target) { Port::prefetcht1(target); }
};

template <class Port = Processor>
struct NextLineHints : NoHints {
  static void prefetch_line(Address target) { Port::prefetchw(target); }
  static void next_source_line(Address target) { Port::prefetch(target); }
};

template <class Port = Processor>
struct ThreeDNowHints : NextLineHints<Port> {
  static void page_touch(const void* data) { Port::touch(data); }
  static void line_pair(Address target) {
    Port::prefetchw(target);
    Port::prefetchw(target + kLineBytes);
  }
};

/// Requests the lines that lie `ahead` lines beyond those rows of a set whose bit is in `mask`.
template <class Hints, unsigned mask, int rows>
void request_next_lines(const LineSet<rows>& set, std::ptrdiff_t ahead) {
#pragma GCC unroll 8
  for (int row = 0; row < rows; ++row)
    if (mask >> row & 1) Hints::prefetch_line(address_of(set.line[row]) + ahead * kLineBytes);
}

template <class SumForms, class CacheHints>
struct Policies {
  using Sums = SumForms;
  using Hints = CacheHints;
};

struct PrefetchVariant : Policies<PrefetchSums, PrefetchHints<>> {};
struct ThreeDNowVariant : Policies<ThreeDNowSums, ThreeDNowHints<>> {};

}  // namespace vok::sse2
