// The four slots of a routine: each notes its operation in `fft_op_code`, and all join one frame.
#pragma once

#include "fftcore/operands.h"

namespace vok::x87 {

inline bool transforms_forward() { return fft_op_code != FFT_OP_MULTIPLY_TRANSFORMED; }
inline bool is_product() { return fft_op_code != FFT_OP_FFT_ONLY; }

template <auto run, const auto& kDescription, fft_operation kOperation>
void slot() {
  fft_op_code = kOperation;
  run(kDescription);
}

/// The routine that `run` is with this description.
template <auto run, const auto& kDescription>
inline constexpr fft_routine slots_of = {
    slot<run, kDescription, FFT_OP_FFT_ONLY>,
    slot<run, kDescription, FFT_OP_SQUARE>,
    slot<run, kDescription, FFT_OP_MULTIPLY>,
    slot<run, kDescription, FFT_OP_MULTIPLY_TRANSFORMED>,
};

}  // namespace vok::x87
