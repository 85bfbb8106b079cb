// Simulates exhausted memory. All of the program's allocation goes through operator new, which
// failing_allocation.cpp replaces. To try every allocation of a piece of work in turn:
//
//   for (int64_t n = 0;; ++n) {
//     FailingAllocation failure(n);
//     const int code = work();
//     if (!failure.stop()) break;
//     EXPECT_EQ(code, kOutOfMemory) << "allocation " << n;
//   }
#pragma once

#include <cstddef>
#include <cstdint>

namespace vok::test {

/// While it lives, one allocation fails: the n-th, counted from 0, of at least `min_bytes`.
class FailingAllocation {
 public:
  explicit FailingAllocation(int64_t n, size_t min_bytes = 0);
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  ~FailingAllocation() { stop(); }

  /// Lets all further allocations succeed, and tells whether the n-th was reached.
  bool stop();
};

/// The blocks from operator new that have not been deleted; a leak shows as a difference.
int64_t live_allocations();

}  // namespace vok::test
