// Numbers from machine values and from each other.
#include <cmath>
#include <cstring>

#include "bigint/magnitude.h"

namespace vok {

void bigint_set_int(int32_t value, bigint& b) {
  bigint_set_uint(static_cast<uint32_t>(size_of(value)), b);
  if (value < 0) b.negate();
}

void bigint_set_uint(uint32_t value, bigint& b) {
  b.limbs[0] = value;
  b.sign_length = value != 0 ? 1 : 0;
}

void bigint_set_double(double value, bigint& b) {
  bigint_copy(small_bigint(static_cast<uint64_t>(std::fabs(value)), value < 0), b);
}

void bigint_copy(const bigint& a, bigint& b) {
  // a may be a view of b.
  if (!a.is_zero()) std::memmove(b.limbs, a.limbs, sizeof(uint32_t) * a.length());
  b.sign_length = a.sign_length;
}

}  // namespace vok
