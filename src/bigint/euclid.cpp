// Lehmer's form of Euclid's algorithm: most quotients are small and follow from the leading bits
// alone, so a whole run of them is found in machine words and applied to the long numbers once.
#include "bigint/euclid.h"

#include <bit>
#include <utility>

#include "bigint/magnitude.h"

namespace vok {
namespace {

constexpr int32_t kWindowLimbs = 2;

/// The 64 bits of x that lie where the leading 64 bits of u do; all of x if u has no more.
uint64_t leading_window(const bigint& x, const bigint& u) {
  if (u.sign_length <= kWindowLimbs) return x.low64();
  uint128 bits = 0;
  for (int32_t i = 1; i <= kWindowLimbs + 1; ++i) bits = bits << kLimbBits | x.limb(u.sign_length - i);
  return static_cast<uint64_t>(bits >> (kLimbBits - std::countl_zero(top_limb(u))));
}

struct Bounds {
  int128 low, high;
};

/// Pushes p x + q y.
const bigint& push_combination(bigint_temp_scope& temps, const bigint& p, const bigint& x, const bigint& q,
                               const bigint& y) {
  const int64_t room = std::max(p.length() + x.length(), q.length() + y.length()) + 1;
  bigint& sum = temps.push(room);
  bigint_copy(x, sum);
  bigint_mul(p, sum);
  bigint_temp_scope inner;
  bigint& term = inner.push_copy(y, q.length());
  bigint_mul(q, term);
  bigint_add(term, sum);
  return sum;
}

/// y -= q x.
void subtract_multiple(const bigint& q, const bigint& x, bigint& y) {
  bigint_temp_scope temps;
  bigint& product = temps.push_copy(q, x.length());
  bigint_mul(x, product);
  bigint_sub(product, y);
}

}  // namespace

bigint_matrix bigint_push_identity(bigint_temp_scope& temps, int64_t limbs) {
  const bigint_matrix g = {&temps.push(limbs), &temps.push(limbs), &temps.push(limbs), &temps.push(limbs)};
  bigint_set_uint(1, *g[0]);
  bigint_set_uint(1, *g[3]);
  return g;
}

void bigint_matrix_apply(const bigint_matrix& m, bigint& x, bigint& y) {
  if (x.is_zero() && y.is_zero()) return;
  bigint_temp_scope temps;
  const bigint& new_x = push_combination(temps, *m[0], x, *m[1], y);
  const bigint& new_y = push_combination(temps, *m[2], x, *m[3], y);
  bigint_copy(new_x, x);
  bigint_copy(new_y, y);
}

void bigint_matrix_mul(const bigint_matrix& m, bigint_matrix& g) {
  bigint_matrix_apply(m, *g[0], *g[2]);
  bigint_matrix_apply(m, *g[1], *g[3]);
}

void bigint_matrix_quotient_step(const bigint& q, bigint_matrix& g) {
  subtract_multiple(q, *g[2], *g[0]);
  subtract_multiple(q, *g[3], *g[1]);
  g = {g[2], g[3], g[0], g[1]};
}

std::optional<bigint_lehmer_matrix> bigint_lehmer_digits(const bigint& u, const bigint& v) {
  const bool exact = u.sign_length <= kWindowLimbs;
  uint64_t larger = leading_window(u, u), smaller = leading_window(v, u);
  bigint_lehmer_matrix m;
  // The bits below the windows are worth less than 1, so a remainder is off by less than its cofactors.
  const auto bounds = [&](int128 value, uint32_t subtracted, uint32_t added) -> Bounds {
    if (exact) return {value, value};
    if (m.swapped) std::swap(subtracted, added);
    return {value - subtracted, value + added};
  };
  for (;;) {
    const Bounds dividend = bounds(larger, m.w1, m.w0), divisor = bounds(smaller, m.w2, m.w3);
    if (divisor.low <= 0) break;
    const int128 q = dividend.low / divisor.high;
    if ((q + 1) * divisor.low <= dividend.high || m.w1 + q * m.w3 > UINT32_MAX) break;
    const auto digit = static_cast<uint32_t>(q);
    larger = std::exchange(smaller, larger - digit * smaller);
    m = {m.w2, m.w3, m.w0 + digit * m.w2, m.w1 + digit * m.w3, !m.swapped};
  }
  if (m.w1 == 0) return std::nullopt;
  return m;
}

bool bigint_lehmer_step(bigint& u, bigint& v, bigint_matrix* g) {
  const std::optional<bigint_lehmer_matrix> digits = bigint_lehmer_digits(u, v);
  if (!digits) return false;
  const auto [w0, w1, w2, w3, swapped] = *digits;
  if (g != nullptr) {
    small_bigint m0(w0, swapped), m1(w1, !swapped), m2(w2, !swapped), m3(w3, swapped);
    bigint_matrix_mul({&m0, &m1, &m2, &m3}, *g);
  }
  // Neither result exceeds v, so the limbs of u above v's length cancel.
  const int32_t length = v.sign_length;
  int128 new_u = 0, new_v = 0;
  for (int32_t i = 0; i < length; ++i) {
    const uint64_t x = u.limbs[i], y = v.limbs[i];
    const int128 row_u = int128{x * w0} - int128{y * w1}, row_v = int128{y * w3} - int128{x * w2};
    new_u += swapped ? -row_u : row_u;
    new_v += swapped ? -row_v : row_v;
    u.limbs[i] = static_cast<uint32_t>(new_u);
    v.limbs[i] = static_cast<uint32_t>(new_v);
    new_u >>= kLimbBits;
    new_v >>= kLimbBits;
  }
  u = low_part(u, length);
  v.trim();
  return true;
}

void bigint_division_step(bigint_pair& pair, bigint_matrix* g) {
  bigint_temp_scope temps;
  bigint& q = temps.push_copy(*pair.a);
  bigint_div(*pair.b, q);
  if (g != nullptr) bigint_matrix_quotient_step(q, *g);
  subtract_multiple(q, *pair.b, *pair.a);
  std::swap(pair.a, pair.b);
}

int32_t bigint_quotient_limbs(const bigint_pair& pair) {
  return pair.a->sign_length - pair.b->sign_length + (top_limb(*pair.a) >= top_limb(*pair.b) ? 1 : 0);
}

void bigint_euclid_step(bigint_pair& pair, bigint_matrix* g) {
  if (bigint_quotient_limbs(pair) > 1 || !bigint_lehmer_step(*pair.a, *pair.b, g))
    bigint_division_step(pair, g);
}

void bigint_gcd_lehmer_loop(bigint_pair& pair, bigint_matrix* g) {
  while (!pair.b->is_zero()) bigint_euclid_step(pair, g);
}

}  // namespace vok
