// Quotients and remainders. A short divisor is left to the processor, a one-limb quotient is
// estimated in floating point, a long dividend is cut into blocks, and what remains is a product
// with the divisor's reciprocal.
#include "bigint/divide.h"

#include <cmath>
#include <new>
#include <optional>

#include "bigint/magnitude.h"

namespace vok {
namespace {

constexpr int32_t kShortDivisorLimbs = 2;
constexpr int32_t kCachedDivisorLimbs = 30;
constexpr int32_t kSeededDivisorLimbs = 30;

bigint_ptr bigint_recip_cache;
bigint_ptr bigint_recip_divisor;

const bigint& cached_reciprocal(const bigint& d) {
  if (!bigint_recip_divisor || bigint_compare(d, *bigint_recip_divisor) != 0) {
    bigint_release_reciprocal();
    bigint_ptr reciprocal = bigint_alloc(2 * int64_t{d.sign_length} + 1);
    bigint_ptr divisor = bigint_alloc(2 * int64_t{d.sign_length});
    if (!reciprocal || !divisor) throw std::bad_alloc();
    bigint_copy(d, *divisor);
    bigint_reciprocal(d, *reciprocal);
    // Only now, so that running out of memory cannot leave an unfinished reciprocal behind.
    bigint_recip_cache = std::move(reciprocal);
    bigint_recip_divisor = std::move(divisor);
  }
  return *bigint_recip_cache;
}

void divide_short(uint64_t divisor, bigint& b) {
  uint128 rest = 0;
  for (int32_t i = b.length() - 1; i >= 0; --i) {
    rest = rest << kLimbBits | b.limbs[i];
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): callers pass a positive divisor.
    b.limbs[i] = static_cast<uint32_t>(rest / divisor);
    rest -= uint128{divisor} * b.limbs[i];
  }
  b.trim();
}

/// The top three limbs of a, which has at least three.
double leading_value(const bigint& a) {
  double value = 0;
  for (int32_t i = 1; i <= 3; ++i) value = value * 0x1p32 + a.limbs[a.length() - i];
  return value;
}

/// |b| / a, if that is one limb and the leading limbs decide it.
std::optional<uint32_t> estimate_quotient(const bigint& a, const bigint& b) {
  // The estimate is off by less than this, so further from an integer its whole part is right.
  constexpr double kMargin = 0x1p-19;
  const int32_t excess = b.length() - a.length();
  if (excess > 1) return std::nullopt;
  const double quotient = std::ldexp(leading_value(b), excess * kLimbBits) / leading_value(a);
  const double fraction = quotient - std::floor(quotient);
  if (quotient >= UINT32_MAX || fraction < kMargin || fraction > 1 - kMargin) return std::nullopt;
  return static_cast<uint32_t>(quotient);
}

/// Long division with digits of a's length. Each quotient digit replaces a digit of the dividend.
void divide_in_blocks(const bigint& a, bigint& b) {
  const int32_t n = a.sign_length;
  bigint_temp_scope temps;
  bigint& rest = temps.push(2 * int64_t{n});
  bigint& digit = temps.push(2 * int64_t{n});
  for (int32_t end = b.length(), start = (end / n - 1) * n; end > 0; end = start, start -= n) {
    const int32_t size = end - start;
    bigint_shift_left(bits_in(size), rest);
    bigint_add_magnitude(low_part(high_part(b, start), size), rest);
    bigint_copy(rest, digit);
    bigint_div(a, digit);
    for (int32_t i = 0; i < size; ++i) b.limbs[start + i] = digit.limb(i);
    bigint_mul(a, digit);
    bigint_sub_magnitude(digit, rest);
  }
  b.trim();
}

/// A start from below for the reciprocal 2^(2s) / d. The reciprocal of a long d's upper half has half of the
/// bits right, which saves all but the last few of the full-length steps.
void start_reciprocal(const bigint& d, int64_t s, bigint& x) {
  if (d.sign_length < kSeededDivisorLimbs) {
    bigint_set_uint(1, x);
    return bigint_shift_left(s, x);
  }
  const int32_t dropped = d.sign_length / 2 - 2;
  bigint_temp_scope temps;
  bigint& above = temps.push_copy(high_part(d, dropped), 1);
  const int64_t upper_bits = bigint_bit_length(above);
  bigint_add_small(1, above);
  bigint_reciprocal(above, x);
  bigint_shift_left(2 * (s - upper_bits) - bits_in(dropped), x);
}

}  // namespace

void bigint_release_reciprocal() {
  bigint_recip_cache.reset();
  bigint_recip_divisor.reset();
}

// Newton's iteration x <- 2x - x^2 d / 2^(2s) climbs from below. Its truncations err upward, so once it
// stops growing it is at most a few units too large.
void bigint_reciprocal(const bigint& d, bigint& r) {
  const int64_t room = d.sign_length + 1;
  bigint_temp_scope temps;
  bigint& x = temps.push(room);
  bigint& step = temps.push(2 * room);
  bigint& product = temps.push(2 * room);

  bigint_copy(d, product);
  bigint_sub_small(1, product);
  const int64_t s = bigint_bit_length(product);
  start_reciprocal(d, s, x);
  do {
    bigint_copy(x, product);
    bigint_square(product);
    bigint_shift_right(s, product, product);
    bigint_mul(d, product);
    bigint_shift_right(s, product, product);
    bigint_copy(x, step);
    bigint_sub(product, step);
    bigint_add(step, x);
  } while (step.sign_length > 0);

  bigint& rest = step;
  bigint_set_uint(1, rest);
  bigint_shift_left(2 * s, rest);
  bigint_copy(x, product);
  bigint_mul(d, product);
  for (bigint_sub(product, rest); rest.is_negative(); bigint_add(d, rest)) bigint_sub_small(1, x);
  bigint_copy(x, r);
}

// The reciprocal is rounded down, so no estimate is too large; each is taken off what is left.
void bigint_div_by_reciprocal(const bigint& d, const bigint& r, bigint& b) {
  const int64_t scale_bits = 2 * bigint_bit_length(r) - 2;
  bigint_temp_scope temps;
  bigint& estimate = temps.push(int64_t{b.length()} + r.sign_length);
  bigint& quotient = temps.push(b.length());
  bigint rest = magnitude(b);
  while (bigint_compare(rest, d) >= 0) {
    bigint_copy(rest, estimate);
    bigint_mul(r, estimate);
    bigint_shift_right(scale_bits, estimate, estimate);
    bigint_add(estimate, quotient);
    bigint_mul(d, estimate);
    bigint_sub(estimate, rest);
    if (bigint_compare(rest, d) >= 0) {
      bigint_sub(d, rest);
      bigint_add_small(1, quotient);
    }
  }
  if (b.is_negative()) quotient.negate();
  bigint_copy(quotient, b);
}

void bigint_div(const bigint& a, bigint& b) {
  const int32_t n = a.sign_length;
  if (b.length() < n) {
    b.sign_length = 0;
  } else if (n <= kShortDivisorLimbs) {
    divide_short(a.low64(), b);
  } else if (const std::optional<uint32_t> quotient = estimate_quotient(a, b)) {
    bigint_copy(small_bigint(*quotient, b.is_negative()), b);
  } else if (b.length() - n > n) {
    divide_in_blocks(a, b);
  } else if (n >= kCachedDivisorLimbs) {
    bigint_div_by_reciprocal(a, cached_reciprocal(a), b);
  } else {
    bigint_temp_scope temps;
    bigint& reciprocal = temps.push(n + 1);
    bigint_reciprocal(a, reciprocal);
    bigint_div_by_reciprocal(a, reciprocal, b);
  }
}

void bigint_mod(const bigint& a, bigint& b) {
  bigint_temp_scope temps;
  bigint& multiple = temps.push_copy(b, 1);
  bigint_div(a, multiple);
  bigint_mul(a, multiple);
  bigint_sub(multiple, b);
  if (b.is_negative()) bigint_add(a, b);
}

}  // namespace vok
