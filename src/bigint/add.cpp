// Comparison, addition and subtraction.
#include "bigint/magnitude.h"

namespace vok {
namespace {

/// Stores the low limb of a running sum and keeps its carry or borrow.
void emit_limb(int64_t& sum, uint32_t& limb) {
  limb = static_cast<uint32_t>(sum);
  // The shift keeps the sign: 3 - 5 = -2 stores 0xFFFFFFFE and passes -1 on as the borrow.
  sum >>= kLimbBits;
}

}  // namespace

int bigint_compare(const bigint& a, const bigint& b) {
  // Signed lengths alone order numbers that differ in them, as a longer negative number is the
  // lower one. This relies on the top limb not being 0.
  if (a.sign_length != b.sign_length) return a.sign_length > b.sign_length ? 1 : -1;
  for (int32_t i = a.length() - 1; i >= 0; --i) {
    if (a.limbs[i] != b.limbs[i]) return (a.limbs[i] > b.limbs[i]) != a.is_negative() ? 1 : -1;
  }
  return 0;
}

// Both operands must be non-negative, since sign_length serves as the count. The loop ends when a
// is used up and no carry is left, so higher limbs of b stay untouched.
void bigint_add_magnitude(const bigint& a, bigint& b) {
  const bigint x = a, y = b;
  int64_t sum = 0;
  int32_t i = 0;
  for (; i < x.sign_length || sum != 0; ++i) {
    sum += int64_t{x.limb(i)} + y.limb(i);
    emit_limb(sum, y.limbs[i]);
  }
  b.sign_length = std::max(y.sign_length, i);
}

// Needs b >= a >= 0; otherwise a borrow would be left at b's top and the loop would run on past
// it.
void bigint_sub_magnitude(const bigint& a, bigint& b) {
  const bigint x = a, y = b;
  int64_t sum = 0;
  for (int32_t i = 0; i < x.sign_length || sum != 0; ++i) {
    sum += int64_t{y.limbs[i]} - x.limb(i);
    emit_limb(sum, y.limbs[i]);
  }
  b.trim();
}

// b = a * 2^(32k) - |b|, which must not be negative.
void bigint_sub_from_shifted(const bigint& a, bigint& b, int32_t k) {
  const int32_t length = k + a.sign_length;
  int64_t sum = 0;
  for (int32_t i = 0; i < length; ++i) {
    sum += int64_t{i < k ? 0 : a.limbs[i - k]} - b.limb(i);
    emit_limb(sum, b.limbs[i]);
  }
  b.sign_length = length;
  b.trim();
}

// b += a * 2^(32k), for a >= 0. In the first two cases `high` shares b's limbs from k up, so the
// result lands in place.
void bigint_add_shifted(int32_t k, const bigint& a, bigint& b) {
  if (a.is_zero()) return;
  if (!b.is_negative()) {
    clear_above(b, k);
    bigint high{std::max(b.sign_length - k, 0), b.limbs + k};
    bigint_add_magnitude(a, high);
    b.sign_length = k + high.sign_length;
  } else if (bigint high = high_part(b, k); bigint_compare(high, a) >= 0) {
    bigint_sub_magnitude(a, high);
    b.sign_length = -(k + high.sign_length);
    b.trim();
  } else {
    // |b| is below the shifted a here, because its k low limbs amount to less than one unit of
    // limb k; the result is positive.
    b.negate();
    bigint_sub_from_shifted(a, b, k);
  }
}

void bigint_add(const bigint& a, bigint& b) {
  // A negative term is added as b + a = -(-b + |a|).
  const bool mirrored = a.is_negative();
  // Taken, like the sign, before b is negated, since a may be b.
  const bigint term = magnitude(a);
  if (mirrored) b.negate();
  bigint_add_shifted(0, term, b);
  if (mirrored) b.negate();
}

void bigint_sub(const bigint& a, bigint& b) { bigint_add({-a.sign_length, a.limbs}, b); }

void bigint_add_small(int32_t s, bigint& b) { bigint_add(small_bigint(size_of(s), s < 0), b); }

void bigint_sub_small(uint32_t s, bigint& b) { bigint_sub(small_bigint(s), b); }

}  // namespace vok
