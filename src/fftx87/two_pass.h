// The transforms of 5120 doubles and more, each as a description that one frame carries out.
#pragma once

#include "fftx87/look_ahead.h"
#include "fftx87/plan.h"
#include "fftx87/prefetch.h"
#include "fftx87/slots.h"

namespace vok::x87 {

/// Named by the doubles in a row. "first" starts with the real row of a minus transform.
using Pass2Routine = void(const Operands&);
Pass2Routine pass2_x87_512_plain_first, pass2_x87_512_plain_blocks;
Pass2Routine pass2_x87_512_pf_first, pass2_x87_512_pf_blocks;
Pass2Routine pass2_x87_2048_plain_first, pass2_x87_2048_plain_blocks;
Pass2Routine pass2_x87_2048_pf_first, pass2_x87_2048_pf_blocks;
Pass2Routine pass2_x87_8192_plain_first, pass2_x87_8192_plain_blocks;
Pass2Routine pass2_x87_8192_pf_first, pass2_x87_8192_pf_blocks;

/// Where pass 1 works on a column group. Many long rows would not stay in the cache, and are gathered.
enum class Storage { in_place, scratch };

/// A "pf" routine is the prefetching twin of a plain one.
enum Twin { plain, pf };

inline constexpr int kShortestRowLog2 = 8;

struct TwoPassShape {
  Plan columns;
  int row_log2;  ///< of the pairs in a row
  Storage storage;
  Pass2Routine* pass2;
};

constexpr TwoPassShape two_pass_shape(Sign sign, int length, int row_log2, Storage storage, Twin twin) {
  constexpr Pass2Routine* kPass2[][2][2] = {
      {{pass2_x87_512_plain_first, pass2_x87_512_plain_blocks},
       {pass2_x87_512_pf_first, pass2_x87_512_pf_blocks}},
      {{pass2_x87_2048_plain_first, pass2_x87_2048_plain_blocks},
       {pass2_x87_2048_pf_first, pass2_x87_2048_pf_blocks}},
      {{pass2_x87_8192_plain_first, pass2_x87_8192_plain_blocks},
       {pass2_x87_8192_pf_first, pass2_x87_8192_pf_blocks}},
  };
  return {.columns = plan(length / 2 >> row_log2, sign),
          .row_log2 = row_log2,
          .storage = storage,
          .pass2 = kPass2[(row_log2 - kShortestRowLog2) / 2][twin][sign == plus]};
}

/// Does what `fft_op_code` says. `look_ahead` is null for a plain routine.
void run_two_pass(const TwoPassShape& shape, LookAhead* look_ahead);

inline void run_plain(const TwoPassShape& shape) { run_two_pass(shape, nullptr); }

template <class Prefetch>
void run_twin(const TwoPassShape& shape) {
  const auto run = [&](LookAhead&& look_ahead) { run_two_pass(shape, &look_ahead); };
  if (shape.storage == Storage::scratch)
    run(RowWalkLookAhead<Prefetch>(shape.columns));
  else if (shape.row_log2 == kShortestRowLog2)
    run(NextGroupLookAhead<Prefetch>());
  else
    run(OtherLineLookAhead<Prefetch>());
}

template <Sign kSign, int kLength, int kRowLog2, Storage kStorage, Twin kTwin>
inline constexpr TwoPassShape kTwoPassShape = two_pass_shape(kSign, kLength, kRowLog2, kStorage, kTwin);

template <Sign kSign, int kLength, int kRowLog2, Twin kTwin = plain, Storage kStorage = Storage::in_place>
inline constexpr fft_routine two_pass = slots_of<kTwin == pf ? run_twin<PrefetchT1> : run_plain,
                                                 kTwoPassShape<kSign, kLength, kRowLog2, kStorage, kTwin>>;

template <Sign kSign, int kLength, int kRowLog2, Twin kTwin = plain>
inline constexpr fft_routine x87_twopass_large_fft =
    two_pass<kSign, kLength, kRowLog2, kTwin, Storage::scratch>;

}  // namespace vok::x87
