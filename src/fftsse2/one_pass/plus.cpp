/*
 * Instantiates the one-pass transform for every listed plus length.
 */
#include "fftsse2/one_pass/members.h"
#include "fftsse2/one_pass/one_pass.h"

namespace vok {

// Const objects get external linkage here only through the extern declarations in members.h.
#define VOK_DEFINE(length) \
  const fft_routine fft_sse2_plus_##length = sse2::kOnePass<sse2::Sign::plus, length>;
VOK_SSE2_ONE_PASS_PLUS_LENGTHS(VOK_DEFINE)

}  // namespace vok
