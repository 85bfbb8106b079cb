// The transforms of 32 to 4096 doubles, which stay in the cache: one column of len/2 single pairs.
//
//   pair j:  | word j | word j + len/2 |
#pragma once

#include "fftx87/plan.h"
#include "fftx87/slots.h"

namespace vok::x87 {

/// Does what `fft_op_code` says. A product leaves len/2 times the convolution, and ends in
/// `fft_normalise_routine`.
void run_one_pass(const Plan& plan);

template <Sign kSign, int kLength>
inline constexpr Plan kOnePassPlan = plan(kLength / 2, kSign);

template <Sign kSign, int kLength>
inline constexpr fft_routine one_pass = slots_of<run_one_pass, kOnePassPlan<kSign, kLength>>;

}  // namespace vok::x87
