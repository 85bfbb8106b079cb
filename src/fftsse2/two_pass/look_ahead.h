// Which lines pass 1 requests while it works on a column group, as data of a member.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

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

/// The rows from `first` to before `end`, in blocks, which one loop of a group's levels touches and requests.
/// The rows of a block are touched in the group in hand, and then requested in the next group, one line pair
/// after the other. A loop of several steps, as where the levels of the largest distances go together,
/// spreads its rows evenly over them all.
struct RowRun {
  int steps = 0;  ///< consecutive steps of the plan; 0 ends the runs of a direction
  int first = 0, end = 0;
  int block = 1;
  int touch_mask = 0;  ///< a block whose first row has one of these bits in its number is not touched

  constexpr int rows() const { return end - first; }
};

/// How a set issues its requests of the next group among its own lines.
enum class Pieces : std::uint8_t {
  whole,         ///< every line pair at once, at the set's start or at its end
  before_pairs,  ///< line pair p as the set begins its own line pair p
  /// The lines of the sets that own the block, one set after the other, cut into as many stretches of one
  /// length as the block has line pairs: pair p as stretch p starts. In one set, as its own line pair p
  /// starts.
  before_shares,
  /// The block's line pairs at even steps over the lines of the sets that own it, so that the last comes once
  /// they are all done. In one set, line pair p once the set has done its own.
  spread,
  after_lines,  ///< line pair p of the first row after the set's line 2p, of the second after line 2p + 1
};

/// The most lines of a set: the placement marks the lines at which a set's requests fall in an `unsigned`.
inline constexpr int kMostSetLines = 32;
static_assert(kMostSetLines <= std::numeric_limits<unsigned>::digits);

/// A family's table of the places of one loop over several levels, for its rows and direction.
struct LoopRows;

/// How a family places the rows of its runs among the sets of their steps, where its levels say more than
/// the rows of each loop.
struct Placement {
  /// The real block that begins a level carries no rows; its other blocks carry them all.
  bool first_blocks_empty = false;
  /// A run over several levels stands for a loop over the residues of its rows: each residue gets one block
  /// of rows, at the first of its sets.
  bool bursts_by_residue = false;
  /// A row is touched before the work of its set, and requested after it.
  bool requests_after_work = false;
  /// The family's tables of the loops over several levels whose rows it places one by one (`loop_count` of
  /// them from `loops` on); a minus loop that they do not name spreads its rows as a run does.
  const LoopRows* loops = nullptr;
  int loop_count = 0;
  /// How a set spreads its requests over its lines; the tables of grouped loops may say otherwise for a row.
  Pieces pieces = Pieces::whole;
};

/// The runs of a direction follow its steps inside the scratch buffer: the inverse levels after the first and
/// the forward levels before the last. The scatter then requests the next group once more, in the rows of its
/// complex blocks.
struct ScratchLookAhead {
  static constexpr int kMaxRuns = 8;
  RowRun inverse[kMaxRuns], forward[kMaxRuns];
  Placement placement{};
  /// A group that waits for the final carry alone requests the group behind it, and not itself.
  bool past_lone_group = false;
  /// The inverse level of radix 8 requests the next line of its scratch rows, as those of radix 4 do.
  bool radix8_next_lines = false;

  constexpr bool any() const { return inverse[0].steps != 0; }
};

/// The hints of one set of a step inside the scratch buffer, before or after its work. A member has up to
/// some thousands of them, so they are kept small.
struct AheadEntry {
  std::uint16_t set = 0;  ///< counted over the steps of a direction
  std::uint16_t first = 0, rows = 0;
  std::uint8_t part = 0,
               parts = 1;  ///< of requests shared among sets: this set among the sets that own the block
  bool after_work = false;
  bool touches = false, requests = false;
  Pieces pieces = Pieces::whole;  ///< of the requests; those that follow the lines come during the work
};

/// A hint as the cursor issues it. All that does not depend on the group in hand is worked out as the member
/// is compiled: when it comes, and which rows and line pairs it takes. A set only adds strides to the group's
/// address.
struct CursorEntry {
  /// The moments of a set: its start; the start of its line L, 2L + 1, and its end, 2L + 2; after its work.
  static constexpr std::uint32_t kMoments = 2 * kMostSetLines + 3, kAfterWork = kMoments - 1;
  static constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();

  std::uint32_t when = kNever;  ///< the set times `kMoments`, plus the moment
  std::uint16_t first = 0, rows = 0;
  std::uint8_t pair = 0;   ///< the first line pair
  std::uint8_t pairs = 0;  ///< requested in each row, in the next group; 0: a touch of the group in hand
};
static_assert(sizeof(CursorEntry) == 12);

/// Where the runs of a scratch member fall among its sets, in their order: worked out as the member is
/// compiled, so that a routine finds them ready. Each list ends with an entry that never comes.
struct PlacedAhead {
  const CursorEntry *inverse, *forward;
};

}  // namespace vok::sse2
