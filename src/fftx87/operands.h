// What a slot works on.
#pragma once

#include "fftcore/routine_interface.h"

namespace vok::x87 {

struct Operands {
  fft_operation operation;
  fft_number dest;
  fft_number source;  ///< what the forward transform reads, or the first factor if that is transformed
  fft_number factor;  ///< the second factor; a square's is the destination

  bool transforms_forward() const { return operation != FFT_OP_MULTIPLY_TRANSFORMED; }
  bool is_product() const { return operation != FFT_OP_FFT_ONLY; }
};

/// Reads the cells, and records the operation in `fft_op_code`.
inline Operands operands_of(fft_operation operation) {
  fft_op_code = operation;
  const fft_number source = operation == FFT_OP_FFT_ONLY               ? fft_operand1
                            : operation == FFT_OP_MULTIPLY_TRANSFORMED ? fft_operand2
                                                                       : fft_dest;
  const bool has_factor = operation == FFT_OP_MULTIPLY || operation == FFT_OP_MULTIPLY_TRANSFORMED;
  return {operation, fft_dest, source, has_factor ? fft_operand1 : fft_dest};
}

/// The four slots of the routine that `run` is with this description.
template <auto run, const auto& kDescription>
inline constexpr fft_routine slots_of = {
    [] { run(kDescription, FFT_OP_FFT_ONLY); },
    [] { run(kDescription, FFT_OP_SQUARE); },
    [] { run(kDescription, FFT_OP_MULTIPLY); },
    [] { run(kDescription, FFT_OP_MULTIPLY_TRANSFORMED); },
};

}  // namespace vok::x87
