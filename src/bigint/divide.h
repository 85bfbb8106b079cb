// Division by a reciprocal, on which bigint_div rests.
#pragma once

#include "bigint/bigint.h"

namespace vok {

/// r = floor(2^(2s) / d), where d > 0 and s is the bit length of d - 1. Room len d + 1.
void bigint_reciprocal(const bigint& d, bigint& r);
/// b /= d, truncated toward zero, where r is the reciprocal of d.
void bigint_div_by_reciprocal(const bigint& d, const bigint& r, bigint& b);
/// Forgets the reciprocal that bigint_div keeps of its last long divisor.
void bigint_release_reciprocal();

}  // namespace vok
