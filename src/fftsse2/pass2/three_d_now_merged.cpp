/*
 * Compiles the whole struct, blocks as well as first, for three row lengths.
 */
#include "fftsse2/pass2/rows.h"

namespace vok::sse2 {

template struct Pass2<ThreeDNowMergedVariant, 8192>;
template struct Pass2<ThreeDNowMergedVariant, 16384>;
template struct Pass2<ThreeDNowMergedVariant, 32768>;

}  // namespace vok::sse2
