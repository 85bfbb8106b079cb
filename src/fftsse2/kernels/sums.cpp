/*
 * Defines the multiplier of the doubled sums, apart from the kernels that multiply by it.
 */
#include "fftsse2/kernels/sums.h"

namespace vok::sse2 {

const Pair xmm_two = broadcast(2);

}  // namespace vok::sse2
