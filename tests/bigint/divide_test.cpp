// Quotients, remainders, reciprocals and modular powers.
#include "bigint/divide.h"

#include "bigint/operands.h"

namespace vok::test {
namespace {

// Here a is the divisor and b the dividend, which each operation overwrites with its result. A
// negative dividend gets room for all limbs of the divisor, because its remainder can be longer
// than itself: -1 modulo a is a - 1.
testing::AssertionResult divides(const mpz_class& a, const mpz_class& b) {
  const testing::AssertionResult quotient = gives(bigint_div, a, b, 0, b / a);
  return quotient ? gives(bigint_mod, a, b, b < 0 ? limb_count(a) : 0, mod(b, a)) : quotient;
}

TEST(BigintDiv, IsExactOnBothSidesOfEveryThreshold) {
  Random random;
  for (const int n : {1, 2, 3, 4, 29, 30, 100}) {
    for (const mpz_class& a : operands(n, random)) {
      // The maximum keeps the length at 1 or more when n is 1. Dividends shorter than the divisor
      // must give quotient 0.
      for (const mpz_class& b :
           signed_operands({std::max(n - 1, 1), n, n + 1, n + 2, 2 * n, 2 * n + 1, 5 * n}, random)) {
        ASSERT_TRUE(divides(a, b));
      }
    }
  }
}

TEST(BigintDiv, DividendsNextToAMultipleFallOnTheRightSide) {
  Random random;
  for (const int n : {2, 3, 4, 31}) {
    for (const mpz_class& a : operands(n, random)) {
      std::vector<mpz_class> quotients = {
          1, 2, UINT32_MAX - 1, UINT32_MAX, power_of_two(32), power_of_two(96 * n)};
      for (int i = 0; i < 20; ++i) quotients.push_back(random.bits(32));
      for (const mpz_class& q : quotients) {
        // With offset -1 the quotient is q - 1 and the remainder a - 1; with 0 and 1 the quotient
        // is q. An estimate that is off by one fails here.
        for (const int offset : {-1, 0, 1}) ASSERT_TRUE(divides(a, q * a + offset));
      }
    }
  }
}

TEST(BigintDiv, TheReciprocalIsRoundedDown) {
  Random random;
  std::vector<mpz_class> divisors = signed_operands({1, 2, 3, 47, 95, 500}, random);
  for (int d = 1; d <= 300; ++d) divisors.emplace_back(d);
  for (const mpz_class& d : divisors) {
    if (d > 0) {
      // The scale is the square of the smallest power of two that is not below d: for d = 5 it is
      // 8 * 8 = 64, and the result is 12. The result can be one bit longer than d, hence the extra
      // limb.
      ASSERT_TRUE(gives(bigint_reciprocal, d, 0, limb_count(d) + 1, power_of_two(2 * bit_count(d - 1)) / d));
    }
  }
}

TEST(BigintPowmod, ReducesEveryBaseAndExponent) {
  Random random;
  for (const mpz_class& m : {mpz_class(1), mpz_class(2), mpz_class(9), random.bits(64), random.bits(65),
                             random.runs(1000), random.bits(3200)}) {
    for (const mpz_class& x : {mpz_class(3), mpz_class(-3), random.below(m), mpz_class(m * m * m + 5)}) {
      // Exponent 0 must give 1 modulo m, which is 0 when m is 1.
      for (const mpz_class& e : {mpz_class(0), mpz_class(1), mpz_class(9), random.bits(70)}) {
        mpz_class power;
        mpz_powm(power.get_mpz_t(), x.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
        const auto raise = [&](const bigint& modulus, bigint& b) {
          bigint_powmod(b, *to_bigint(e), modulus);
        };
        ASSERT_TRUE(gives(raise, m, x, limb_count(m), power)) << "exponent " << e;
      }
    }
  }
}

}  // namespace
}  // namespace vok::test
