// The arithmetic routines and the normalisers of the x87 entries.
#pragma once

#include "fftcore/routine_interface.h"

namespace vok {

extern const fft_norm_table norm_table_x87_onepass;
extern const fft_norm_table norm_table_x87_twopass;

}  // namespace vok
