// What every kernel is: the body of a level's loop, from a few whole lines to as many.
//
//   template <class Sums> static void run(const auto& x, const auto& y, const twiddle_entry* w);
//
// reads the set x and writes the set y, which may be the same lines. A kernel with two butterflies loads what
// the first would overwrite, and no more, before it stores: that keeps it within the 16 registers.
#pragma once

namespace vok::sse2 {

template <int row_count, int twiddles = 0>
struct KernelShape {
  static constexpr int rows = row_count;
  /// All the sets of a block share these twiddles of the level table.
  static constexpr int twiddles_per_block = twiddles;
  /// A kernel that has twiddles for each set takes them from the premultiplier table.
  static constexpr int twiddles_per_set = 0;
  /// One bit for each row whose next line the 3DNow routines request.
  static constexpr unsigned next_line_rows = 0;
  /// Whether they also request the next lines of x.
  static constexpr bool scatters = false;
  /// Whether some members ask it for the next line of every row as well; others, and every other kernel's
  /// step, never do.
  static constexpr bool may_request_next_lines = false;
};

}  // namespace vok::sse2
