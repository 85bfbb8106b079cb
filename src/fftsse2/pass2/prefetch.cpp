/*
 * Emits both routines for five row lengths, since pass2.h takes their addresses without seeing a
 * definition.
 */
#include "fftsse2/pass2/rows.h"

namespace vok::sse2 {

template struct Pass2<PrefetchVariant, 1024>;
template struct Pass2<PrefetchVariant, 4096>;
template struct Pass2<PrefetchVariant, 8192>;
template struct Pass2<PrefetchVariant, 16384>;
template struct Pass2<PrefetchVariant, 32768>;

}  // namespace vok::sse2
