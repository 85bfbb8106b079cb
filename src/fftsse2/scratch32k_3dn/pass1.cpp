/*
 * Instantiates the two-pass driver once for Pass1Variant, the pass 1 policies of this family.
 */
#include "fftsse2/scratch32k_3dn/members.h"
#include "fftsse2/two_pass/frame.h"

namespace vok::sse2 {

template void run_two_pass<scratch32k_3dn::Pass1Variant>(const Member&, Pass2Routine, fft_operation);

}  // namespace vok::sse2
