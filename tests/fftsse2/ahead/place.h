// Where a family's levels put a row's page touch or prefetch in pass 1 of a scratch routine, in their own
// terms.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vok::test::ahead {

enum class Pass { inverse, forward };  // inverse pass 1 (after pass 2), then the next forward pass 1
enum class Hint {
  touch,
  prefetch
};  // a page touch of the row in the group in hand / the row's lines of the next group
enum class Moment {
  start,
  after_work,
  free
};                                // within its step: before the step's work, after it, or not fixed
inline constexpr int kFree = -1;  // a level, block/span or step that the levels leave free
// The lines of a step after which a prefetch comes: line pair λ of its rows spread evenly over the lines of
// the step, the last at its end.
inline constexpr int kSpread = -2;
// Or line pair λ of its rows while the step works on its own line pair λ.
inline constexpr int kWithOwnPair = -3;

/// A run of rows (first, first + every, ..., below end) given one hint at one place.
struct Expect {
  Pass pass;
  int level;  // as the family numbers the levels of that pass (I1 = 1, I2 = 2, ...; F1 = 1, ...); fused
              // levels: the first's number, and say so in `note`
  int block;  // the block, span or class index within the level, from 0; kFree where free
  int step;   // the step within the block (e.g. R of a fused loop, q of F5); kFree where free
  Moment when;
  Hint hint;
  int first, end, every = 1;  // rows
  const char* note = "";      // what in the design fixes this, briefly
  // Where the levels tie a prefetch to the lines of its step: line pair λ of the row is prefetched once the
  // step has done 2λ + lines_done of its own lines, or where kSpread or kWithOwnPair puts it; kFree where
  // they do not.
  int lines_done = kFree;
  // Where a step runs several units and a prefetch waits for some of them: the last of those, by the number
  // that the levels give a unit (its r, or κ); kFree elsewhere.
  int unit = kFree;
};

/// A member by what distinguishes its look-ahead: its sign and its rows (and its lines, where they change
/// it).
struct Member {
  std::string routine;  // e.g. "fft_sse2_minus_6291456_p12_l4_c1024"
  bool minus;
  int rows;
  int lines;
  bool looks_ahead;  // false for the members that do not look ahead at all
};

/// Collects the expectations of one member, one run of rows at a time.
class ExpectList {
 public:
  void touch(Pass pass, int level, int block, int step, Moment when, int first, int end, const char* note) {
    list_.push_back({pass, level, block, step, when, Hint::touch, first, end, 1, note});
  }
  void prefetch(Pass pass, int level, int block, int step, Moment when, int first, int end,
                const char* note) {
    list_.push_back({pass, level, block, step, when, Hint::prefetch, first, end, 1, note});
  }
  /// A prefetch of line pair λ of each row once the step has done 2λ + `lines_done` of its lines (or
  /// kSpread).
  void prefetch_after_lines(Pass pass, int level, int block, int step, int lines_done, int first, int end,
                            const char* note) {
    list_.push_back(
        {pass, level, block, step, Moment::after_work, Hint::prefetch, first, end, 1, note, lines_done});
  }
  /// The same, once the step's unit `unit` has done them: the last of the units that the row waits for.
  void prefetch_after_unit(Pass pass, int level, int block, int step, int unit, int lines_done, int first,
                           int end, const char* note) {
    list_.push_back({pass, level, block, step, Moment::after_work, Hint::prefetch, first, end, 1, note,
                     lines_done, unit});
  }
  /// A prefetch of line pair λ of each row while the step works on its own line pair λ.
  void prefetch_with_own_pair(Pass pass, int level, int block, int step, int first, int end,
                              const char* note) {
    list_.push_back(
        {pass, level, block, step, Moment::free, Hint::prefetch, first, end, 1, note, kWithOwnPair});
  }
  std::vector<Expect> take() { return std::move(list_); }

 private:
  std::vector<Expect> list_;
};

}  // namespace vok::test::ahead
