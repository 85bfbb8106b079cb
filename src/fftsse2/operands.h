// The numbers of one operation, by their roles.
#pragma once

#include <type_traits>

#include "fftcore/routine_interface.h"

namespace vok::sse2 {

struct Operands {
  fft_number dest;
  fft_number source;  ///< what is transformed, or the first of two transformed factors
  fft_number factor;  ///< the transformed factor; the destination where the operation has none
};

inline Operands operands_of(fft_operation op) {
  if (op == FFT_OP_FFT_ONLY) return {fft_dest, fft_operand1, fft_dest};
  if (op == FFT_OP_SQUARE) return {fft_dest, fft_dest, fft_dest};
  return {fft_dest, op == FFT_OP_MULTIPLY ? fft_dest : fft_operand2, fft_operand1};
}

/// Calls `action` with the operation as a constant.
void with_operation(fft_operation op, auto action) {
  if (op == FFT_OP_FFT_ONLY) return action(std::integral_constant<fft_operation, FFT_OP_FFT_ONLY>{});
  if (op == FFT_OP_SQUARE) return action(std::integral_constant<fft_operation, FFT_OP_SQUARE>{});
  if (op == FFT_OP_MULTIPLY) return action(std::integral_constant<fft_operation, FFT_OP_MULTIPLY>{});
  action(std::integral_constant<fft_operation, FFT_OP_MULTIPLY_TRANSFORMED>{});
}

}  // namespace vok::sse2
