// Turns the operation in hand into a constant, so that each has code of its own.
#pragma once

#include <type_traits>

#include "fftcore/operands.h"

namespace vok::sse2 {

/// Calls `action` with the operation as a constant.
void with_operation(fft_operation op, auto action) {
  if (op == FFT_OP_FFT_ONLY) return action(std::integral_constant<fft_operation, FFT_OP_FFT_ONLY>{});
  if (op == FFT_OP_SQUARE) return action(std::integral_constant<fft_operation, FFT_OP_SQUARE>{});
  if (op == FFT_OP_MULTIPLY) return action(std::integral_constant<fft_operation, FFT_OP_MULTIPLY>{});
  action(std::integral_constant<fft_operation, FFT_OP_MULTIPLY_TRANSFORMED>{});
}

}  // namespace vok::sse2
