/*
 * Compiles first and blocks for five row lengths, so that the pointers in pass2.h resolve at link
 * time.
 */
#include "fftsse2/pass2/rows.h"

namespace vok::sse2 {

template struct Pass2<ThreeDNowVariant, 1024>;
template struct Pass2<ThreeDNowVariant, 4096>;
template struct Pass2<ThreeDNowVariant, 8192>;
template struct Pass2<ThreeDNowVariant, 16384>;
template struct Pass2<ThreeDNowVariant, 32768>;

}  // namespace vok::sse2
