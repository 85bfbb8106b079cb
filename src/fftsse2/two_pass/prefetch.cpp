/*
 * Emits the code of `run_two_pass` for `PrefetchVariant` in this translation unit by explicit
 * instantiation.
 */
#include "fftsse2/two_pass/frame.h"

namespace vok::sse2 {

template void run_two_pass<PrefetchVariant>(const Member&, Pass2Routine, fft_operation);

}  // namespace vok::sse2
