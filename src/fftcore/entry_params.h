// Hands a setup over to the routines, by filling the cells of routine_interface.h.
#pragma once

#include <cstdint>

#include "fftcore/routine_constants.h"

namespace vok {

/// Installs the routines and the geometry of `fft_current_entry`, and the constants.
void fft_load_entry_params(const fft_norm_constants& constants);

/// The small multiplier a, and its products with the two constants that a zero-padded normaliser applies.
struct fft_mul_by_const_record {
  double a, minus_c;
  fft_split_multiplier<double> k;
};
void fft_load_mul_by_const(const fft_mul_by_const_record& record);

/// Fills `fft_wrap_constants`, all but the class positions. The geometry must be loaded.
void fft_compute_wrap_constants();

}  // namespace vok
