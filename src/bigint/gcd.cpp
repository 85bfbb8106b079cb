// The gcd and the modular inverse. Long numbers are first reduced by the half-gcd: the top 2m + 1
// limbs of a pair decide a matrix with entries of m limbs, which is found recursively and then
// applied to the lower limbs with a few fast products.
//
//   a  | top: 2m + 1 limbs or more | low k limbs |
//   b       | top: 2m + 1 limbs    | low k limbs |
#include <bit>
#include <utility>

#include "bigint/euclid.h"
#include "bigint/magnitude.h"
#include "bigint/real_fft.h"

namespace vok {
namespace {

constexpr int32_t kLehmerOnlyLimbs = 150;
constexpr int32_t kBaseCaseMatrixLimbs = 24;
/// A quotient of the tops can be off by one, which lets numbers and cofactors overshoot a little.
constexpr int32_t kSpareLimbs = 2;

/// The limbs of the largest entry, with a bit to spare for the sum of two products.
int32_t matrix_limbs(const bigint_matrix& g) {
  int64_t bits = 0;
  for (const bigint* entry : g) bits = std::max(bits, bigint_bit_length(*entry));
  return static_cast<int32_t>(bits / kLimbBits + 1);
}

/// Carries a reduction of the limbs from k on over to the whole numbers. `top` views those limbs.
void extend_to_low_limbs(int32_t k, const bigint_pair& top, bigint_pair& pair, bigint_matrix& g) {
  bigint_temp_scope temps;
  const bigint* const tops[] = {&temps.push_copy(*top.a), &temps.push_copy(*top.b)};
  bigint* const numbers[] = {pair.a, pair.b};
  for (bigint* number : numbers) *number = low_part(*number, k);
  bigint_matrix_apply(g, *pair.a, *pair.b);

  // The low limbs can upset the last quotient, which shows as a wrong sign or order.
  for (const int row : {0, 1}) {
    bigint_add_shifted(k, *tops[row], *numbers[row]);
    if (numbers[row]->is_negative()) {
      for (bigint* number : {numbers[row], g[2 * row], g[2 * row + 1]}) number->negate();
    }
  }
  if (bigint_compare(*pair.a, *pair.b) < 0) {
    std::swap(pair.a, pair.b);
    g = {g[2], g[3], g[0], g[1]};
  }
}

void halve_pair(bigint_pair& pair, bigint_matrix& g);

/// Reduces the pair as far as its limbs from k on allow. g is the identity on entry and the matrix
/// of the reduction on return; its entries take at most (len b - k - 1) / 2 limbs.
void bigint_half_gcd(int32_t k, bigint_pair& pair, bigint_matrix& g) {
  if (pair.b->sign_length <= k) return;
  if (k == 0) return halve_pair(pair, g);
  bigint top_a = high_part(*pair.a, k), top_b = high_part(*pair.b, k);
  bigint_pair top{&top_a, &top_b};
  halve_pair(top, g);
  extend_to_low_limbs(k, top, pair, g);
}

/// The half-gcd of as many top limbs as give a matrix of `limbs` limbs.
void reduce_top(int32_t limbs, bigint_pair& pair, bigint_matrix& g) {
  bigint_half_gcd(pair.b->sign_length - 2 * limbs - 1, pair, g);
}

void halve_pair(bigint_pair& pair, bigint_matrix& g) {
  const int32_t m = (pair.b->sign_length - 1) / 2;
  if (m <= kBaseCaseMatrixLimbs || pair.a->sign_length - pair.b->sign_length > m / 2) {
    while (!pair.b->is_zero() && bigint_quotient_limbs(pair) + matrix_limbs(g) <= m)
      bigint_euclid_step(pair, &g);
    return;
  }
  reduce_top(m / 2, pair, g);
  const int32_t limbs_left = std::min(m - matrix_limbs(g), (pair.b->sign_length - 1) / 2);
  if (limbs_left <= 0) return;
  bigint_temp_scope temps;
  bigint_matrix second = bigint_push_identity(temps, limbs_left);
  reduce_top(limbs_left, pair, second);
  bigint_matrix_mul(second, g);
}

/// Whether a half-gcd left its matrix as the identity, as it does before a long quotient.
bool is_stuck(const bigint_pair& pair, const bigint_matrix& g) {
  return g[3]->equals(1) && !pair.b->is_zero();
}

/// The products grow as the recursion unwinds; this saves rebuilding the tables for each size.
void prepare_products(const bigint_pair& pair) {
  bigint_fft_prepare_tables(2 * std::bit_ceil(static_cast<size_t>(pair.a->sign_length / 2)));
}

void bigint_gcd_large(bigint_pair& pair) {
  prepare_products(pair);
  while (pair.b->sign_length > kLehmerOnlyLimbs) {
    // A third of the length costs no more than a quarter when both need the same transform.
    const uint32_t quarter = (pair.b->sign_length - 1) / 4, third = (pair.b->sign_length - 1) / 3;
    const auto limbs = static_cast<int32_t>(std::bit_ceil(quarter) == std::bit_ceil(third) ? third : quarter);
    bigint_temp_scope temps;
    bigint_matrix reduction = bigint_push_identity(temps, limbs);
    reduce_top(limbs, pair, reduction);
    if (is_stuck(pair, reduction)) bigint_division_step(pair, nullptr);
  }
  bigint_gcd_lehmer_loop(pair, nullptr);
}

/// The whole gcd, recorded in g. Recursing keeps the factors of each matrix product alike in size.
void bigint_gcd_matrix(bigint_pair& pair, bigint_matrix& g) {
  bigint_temp_scope temps;
  bigint_matrix reduction = bigint_push_identity(temps, pair.a->sign_length + kSpareLimbs);
  if (pair.b->sign_length > kLehmerOnlyLimbs) {
    bigint_half_gcd(0, pair, reduction);
    if (is_stuck(pair, reduction)) bigint_division_step(pair, &reduction);
    bigint_gcd_matrix(pair, reduction);
  } else {
    bigint_gcd_lehmer_loop(pair, &reduction);
  }
  bigint_matrix_mul(reduction, g);
}

}  // namespace

void bigint_gcd(const bigint& x, bigint& y) {
  bigint_temp_scope temps;
  bigint_pair pair{&temps.push_copy(x, kSpareLimbs), &temps.push_copy(y, kSpareLimbs)};
  if (bigint_compare(x, y) < 0) std::swap(pair.a, pair.b);
  if (pair.b->sign_length > kLehmerOnlyLimbs) {
    bigint_gcd_large(pair);
  } else {
    bigint_gcd_lehmer_loop(pair, nullptr);
  }
  bigint_copy(*pair.a, y);
}

void bigint_modinv(const bigint& m, bigint& x) {
  bigint_mod(m, x);
  bigint_temp_scope temps;
  bigint_pair pair{&temps.push_copy(m, kSpareLimbs), &temps.push_copy(x, kSpareLimbs)};
  // Only the cofactors of x are wanted. Those of m start as zero, stay zero and cost nothing.
  const int64_t room = m.sign_length + kSpareLimbs;
  bigint_matrix g = {&temps.push(0), &temps.push(room), &temps.push(0), &temps.push(room)};
  bigint_set_uint(1, *g[3]);
  if (pair.b->sign_length > kLehmerOnlyLimbs) {
    prepare_products(pair);
    bigint_gcd_matrix(pair, g);
  } else {
    bigint_gcd_lehmer_loop(pair, &g);
  }

  if (pair.a->equals(1)) {
    bigint_mod(m, *g[1]);
    bigint_copy(*g[1], x);
  } else {
    bigint_copy(*pair.a, x);
    x.negate();
  }
}

}  // namespace vok
