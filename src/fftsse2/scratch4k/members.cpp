// Each routine of the family, with its look-ahead placed among the sets of its steps once, here.
#include "fftsse2/scratch4k/members.h"

namespace vok::sse2::scratch4k {

VOK_SCRATCH4K_ROUTINES(VOK_DEFINE_TWO_PASS)

}  // namespace vok::sse2::scratch4k
