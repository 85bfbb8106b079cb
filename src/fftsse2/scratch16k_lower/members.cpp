// Each routine of the family, with its look-ahead placed among the sets of its steps once, here.
#include "fftsse2/scratch16k_lower/members.h"

namespace vok::sse2::scratch16k_lower {

VOK_SCRATCH16K_LOWER_ROUTINES(VOK_DEFINE_TWO_PASS)

}  // namespace vok::sse2::scratch16k_lower
