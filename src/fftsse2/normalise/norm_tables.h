// The arithmetic and normalisation routines of the SSE2 transforms, as the table entries refer to them.
#pragma once

#include "fftcore/routine_interface.h"

namespace vok {

/// A one-pass transform ends by calling a normaliser of this table with its outputs in `fft_dest`, and with
/// what it has taken out of them in `sum_out_lanes`.
extern const fft_norm_table norm_table_sse2_onepass;

// These two differ only in how they prefetch.
extern const fft_norm_table norm_table_sse2_twopass;
extern const fft_norm_table norm_table_sse2_twopass_3dnow;

}  // namespace vok
