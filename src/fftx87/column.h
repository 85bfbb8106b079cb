// Views of the data: the only place of the transforms that knows about padding.
//
// A transform runs down a column of elements. An element is `width` neighbouring pairs, which are all treated
// alike; the elements lie `pitch` pairs apart, with a further gap after each band of them:
//
//   | element 0 |  | element 1 |  ...  | last of the band |  gap  | first of the next band |  ...
//   <-- pitch --->
//
//                       element              band
//   one-pass number     one pair             -
//   column group        its part of a row    -
//   scratch area        its part of a row    32 rows
//   row of pass 2       four pairs           a chunk
#pragma once

#include <array>
#include <cstddef>

#include "fftx87/extended.h"

namespace vok::x87 {

struct Column {
  Pair* first;
  int width;
  std::ptrdiff_t pitch;
  int band_log2 = 0;
  std::ptrdiff_t gap = 0;

  Pair* operator[](int element) const { return first + element * pitch + (element >> band_log2) * gap; }
};

/// The pairs that one butterfly reads and writes. They may be the same, so a kernel overwrites a place only
/// when it has no further use for the value that lay there.
template <int Radix>
class Butterfly {
 public:
  /// At the first pair of the elements `element`, `element + stride`, ...
  Butterfly(const Column& from, const Column& to, int element, int stride) {
#pragma GCC unroll 7
    for (int j = 0; j < Radix; ++j) {
      in_[j] = from[element + j * stride];
      out_[j] = to[element + j * stride];
    }
  }
  /// On neighbouring pairs, in place.
  explicit Butterfly(Pair* pairs) : Butterfly({pairs, 1, 1}, {pairs, 1, 1}, 0, 1) {}

  const Pair& in(int j) const { return in_[j][position_]; }
  Pair& out(int j) const { return out_[j][position_]; }

  int position() const { return static_cast<int>(position_); }
  void next_position() { ++position_; }

 private:
  std::array<const Pair*, Radix> in_;
  std::array<Pair*, Radix> out_;
  std::ptrdiff_t position_ = 0;
};

enum class Direction { forward, inverse };

}  // namespace vok::x87
