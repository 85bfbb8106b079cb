// Which lines pass 1 requests while it works on a column group, as data of a member.
#pragma once

#include <initializer_list>

namespace vok::sse2 {

/// In place, a step requests the next group in the rows it works on. The exceptions are the steps of radix 2
/// and the first inverse step on a real block, which request nothing, and those below.
struct InPlaceLookAhead {
  /// The first forward and the first complex inverse step find their lines cold, and so request the same
  /// group this many rows further down. 0: nothing.
  int forward_rows = 0, inverse_rows = 0;

  /// A step that requests the next group only in some rows of its sets.
  struct Partial {
    bool forward = false;
    int step = -1;      ///< its place in the plan
    unsigned rows = 0;  ///< a bit for each
  };
  Partial partial[3] = {};
};

/// `count` blocks of `block` rows each, from row `first` on. The rows of a block are touched in the group in
/// hand, and then requested in the next group, one line pair after the other.
struct RowRun {
  int first, block, count;
};

/// The runs of a direction are spread evenly over its levels inside the scratch buffer.
struct ScratchLookAhead {
  std::initializer_list<RowRun> inverse, forward;
  /// The scatter requests the next group in the rows it writes: those of its complex blocks.
  bool scatter = true;
};

}  // namespace vok::sse2
