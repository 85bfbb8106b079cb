#include "fftsse2/pass2/rows.h"

namespace vok::sse2 {

// A merged copy is one routine: row 0 and then the loop, so it needs no routine for the loop alone.
template void Pass2<PlainMergedVariant, 8192>::first(const Operands&);
template void Pass2<PlainMergedVariant, 16384>::first(const Operands&);
template void Pass2<PlainMergedVariant, 32768>::first(const Operands&);

}  // namespace vok::sse2
