// The two kinds of transform.
#pragma once

#include "fftcore/routine_interface.h"

namespace vok::sse2 {

/// Minus is a real transform, and plus a complex transform of half the length.
using Sign = fft_sign;

}  // namespace vok::sse2
