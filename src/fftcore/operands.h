// The numbers of one operation, by their roles.
#pragma once

#include "fftcore/routine_interface.h"

namespace vok {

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

}  // namespace vok
