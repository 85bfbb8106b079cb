// The methods among which bigint_mul and bigint_square choose. Each takes non-negative numbers and
// leaves the product in b, which needs the room of both factors together.
#pragma once

#include "bigint/bigint.h"

namespace vok {

void bigint_mul_schoolbook(const bigint& a, bigint& b);
void bigint_square_schoolbook(bigint& b);
void bigint_mul_karatsuba(const bigint& a, bigint& b);
void bigint_square_karatsuba(bigint& b);
/// Chooses the method by the two lengths.
void bigint_mul_magnitude(const bigint& a, bigint& b);

}  // namespace vok
