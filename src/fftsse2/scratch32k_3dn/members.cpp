// Each routine of the family, with its look-ahead placed among the sets of its steps once, here.
#include "fftsse2/scratch32k_3dn/members.h"

namespace vok::sse2::scratch32k_3dn {

VOK_SCRATCH32K_3DN_ROUTINES(VOK_DEFINE_TWO_PASS)

}  // namespace vok::sse2::scratch32k_3dn
