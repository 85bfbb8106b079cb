#include "fftsse2/pass2/rows.h"

namespace vok::sse2 {

template struct Pass2<PlainMergedVariant, 8192>;
template struct Pass2<PlainMergedVariant, 16384>;
template struct Pass2<PlainMergedVariant, 32768>;

}  // namespace vok::sse2
