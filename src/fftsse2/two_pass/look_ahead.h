// Which lines pass 1 requests while it works on a column group, as data of a member.
#pragma once

namespace vok::sse2 {

/// In place, a step requests the next group in the rows it works on. The forward step of radix 2 on a real
/// block and the first inverse step on one request nothing; the other exceptions are these.
struct InPlaceLookAhead {
  /// The first forward and the first complex inverse step find their lines cold, and so request the same
  /// group this many rows further down. 0: nothing.
  int forward_rows = 0, inverse_rows = 0;

  /// A step that requests lines only for some rows of its sets.
  struct Partial {
    bool forward = false;
    int step = -1;      ///< its place in the plan
    unsigned rows = 0;  ///< a bit for each
  };
  Partial partial[3] = {};
};

/// The rows from `first` to before `end`, in blocks. The rows of a block are touched in the group in hand,
/// and then requested in the next group, one line pair after the other.
struct RowRun {
  int first = 0, end = 0;
  int block = 1;
  int touch_mask = 0;  ///< a block whose first row has one of these bits in its number is not touched
};

/// The runs of a direction are spread evenly over its levels inside the scratch buffer. The scatter then
/// requests the next group once more, in the rows of its complex blocks.
struct ScratchLookAhead {
  RowRun inverse[3], forward[2];
  /// A group that waits for the final carry alone requests the group behind it, and not itself.
  bool past_lone_group = false;
  /// The inverse level of radix 8 requests the next lines of its scratch rows, as those of radix 4 do.
  bool radix8_next_lines = false;

  constexpr bool any() const { return inverse[0].end != 0; }
};

}  // namespace vok::sse2
