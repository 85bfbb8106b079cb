// The transforms of 5120 doubles and more, each as a description that one frame carries out.
#pragma once

#include "fftx87/operands.h"
#include "fftx87/plan.h"

namespace vok::x87 {

/// Named by the doubles in a row. "first" starts with the real row of a minus transform.
using Pass2Routine = void(const Operands&);
Pass2Routine pass2_x87_512_plain_first, pass2_x87_512_plain_blocks;
Pass2Routine pass2_x87_512_pf_first, pass2_x87_512_pf_blocks;
Pass2Routine pass2_x87_2048_plain_first, pass2_x87_2048_plain_blocks;
Pass2Routine pass2_x87_2048_pf_first, pass2_x87_2048_pf_blocks;
Pass2Routine pass2_x87_8192_plain_first, pass2_x87_8192_plain_blocks;
Pass2Routine pass2_x87_8192_pf_first, pass2_x87_8192_pf_blocks;

struct TwoPassShape {
  Plan columns;
  bool through_scratch;  ///< pass 1 gathers each column group, because its rows lie too far apart
  Pass2Routine* pass2;
};

/// For rows of 2^row_log2 pairs.
constexpr TwoPassShape two_pass_shape(Sign sign, int length, int row_log2, bool prefetch) {
  constexpr Pass2Routine* kPass2[][2][2] = {
      {{pass2_x87_512_plain_first, pass2_x87_512_plain_blocks},
       {pass2_x87_512_pf_first, pass2_x87_512_pf_blocks}},
      {{pass2_x87_2048_plain_first, pass2_x87_2048_plain_blocks},
       {pass2_x87_2048_pf_first, pass2_x87_2048_pf_blocks}},
      {{pass2_x87_8192_plain_first, pass2_x87_8192_plain_blocks},
       {pass2_x87_8192_pf_first, pass2_x87_8192_pf_blocks}},
  };
  const int rows = length / 2 >> row_log2;
  return {.columns = plan(rows, sign),
          .through_scratch = row_log2 > 8 && rows >= 80,
          .pass2 = kPass2[(row_log2 - 8) / 2][prefetch][sign == Sign::plus]};
}

void run_two_pass(const TwoPassShape& shape, fft_operation operation);
void run_two_pass_with_prefetch(const TwoPassShape& shape, fft_operation operation);

template <Sign kSign, int kLength, int kRowLog2, bool kPrefetch>
inline constexpr TwoPassShape kTwoPassShape = two_pass_shape(kSign, kLength, kRowLog2, kPrefetch);

template <Sign kSign, int kLength, int kRowLog2>
inline constexpr fft_routine two_pass =
    slots_of<run_two_pass, kTwoPassShape<kSign, kLength, kRowLog2, false>>;

template <Sign kSign, int kLength, int kRowLog2>
inline constexpr fft_routine two_pass_pf =
    slots_of<run_two_pass_with_prefetch, kTwoPassShape<kSign, kLength, kRowLog2, true>>;

}  // namespace vok::x87
