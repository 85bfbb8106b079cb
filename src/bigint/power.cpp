// Powers and modular powers by left-to-right binary exponentiation.
#include "bigint/magnitude.h"

namespace vok {
namespace {

/// b = b^|e|, with reduce(b) after every product.
template <class Reduce>
void raise(bigint& b, const bigint& e, Reduce reduce) {
  // With e = 0 the loop below never runs. Reducing this 1 still matters, since modulo 1 it becomes
  // 0.
  if (e.is_zero()) bigint_set_uint(1, b);
  reduce(b);
  bigint_temp_scope temps;
  const bigint& base = temps.push_copy(b);
  // The top bit is already in b, so the loop starts one below it: for e = 13, binary 1101, b
  // becomes b^3, b^6 and b^13.
  for (int64_t bit = bigint_bit_length(e) - 2; bit >= 0; --bit) {
    bigint_square(b);
    reduce(b);
    if (bigint_bit(e, bit)) {
      bigint_mul(base, b);
      reduce(b);
    }
  }
}

}  // namespace

void bigint_pow(bigint& b, const bigint& e) {
  raise(b, e, [](bigint&) {});
}

void bigint_pow_int(bigint& b, int64_t e) {
  if (b.equals(2)) {
    bigint_set_uint(1, b);
    bigint_shift_left(static_cast<int64_t>(size_of(e)), b);
  } else {
    bigint_pow(b, small_bigint(size_of(e)));
  }
}

void bigint_powmod(bigint& x, const bigint& e, const bigint& m) {
  bigint_temp_scope temps;
  // The spare limbs hold the product of two residues, each at most as long as m.
  bigint& power = temps.push_copy(x, 2 * int64_t{m.length()});
  raise(power, e, [&](bigint& product) { bigint_mod(m, product); });
  bigint_copy(power, x);
}

}  // namespace vok
