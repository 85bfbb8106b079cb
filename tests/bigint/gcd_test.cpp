// Greatest common divisors and modular inverses.
#include <utility>

#include "bigint/operands.h"

namespace vok::test {
namespace {

// The cofactor may be negative, so it is reduced first: for x = 3 and m = 7 it is -2, and the
// inverse is 5. Without an inverse the result must be minus the common divisor: x = 4 and m = 6
// give -2.
testing::AssertionResult inverts(const mpz_class& m, const mpz_class& x) {
  mpz_class divisor, cofactor;
  mpz_gcdext(divisor.get_mpz_t(), cofactor.get_mpz_t(), nullptr, x.get_mpz_t(), m.get_mpz_t());
  return gives(bigint_modinv, m, x, limb_count(m), divisor == 1 ? mod(cofactor, m) : mpz_class(-divisor));
}

// The inverse is checked with a as x and b as m...
testing::AssertionResult reduces(const mpz_class& a, const mpz_class& b) {
  const mpz_class divisor = gcd(a, b);
  const testing::AssertionResult result = gives(bigint_gcd, a, b, limb_count(divisor), divisor);
  return result && a > 0 ? inverts(a, b) : result;
}

/// The coprime pair of at least `limbs` limbs whose quotients, last first, come from `next`.
template <class Next>
std::pair<mpz_class, mpz_class> pair_with_quotients(int limbs, Next next) {
  // Each step undoes one division of Euclid's algorithm: the new pair (a * q + b, a) has quotient
  // q and remainder b. Quotients of 1 give (1, 1), (2, 1), (3, 2), (5, 3). Starting from (1, 0)
  // keeps the common divisor at 1.
  mpz_class a = 1, b = 0;
  while (limb_count(b) < limbs) b = std::exchange(a, mpz_class(a * next() + b));
  return {a, b};
}

TEST(BigintGcd, AllSmallPairs) {
  for (int a = 0; a <= 40; ++a) {
    for (int b = 0; b <= 40; ++b) {
      ASSERT_TRUE(reduces(a, b));
      // A modulus must be positive, hence a + 1. The other operand is zero or negative here.
      ASSERT_TRUE(inverts(a + 1, -b));
    }
  }
}

TEST(BigintGcd, IsExactOnBothSidesOfEveryThreshold) {
  Random random;
  const std::pair<int, int> lengths[] = {{1, 1},     {2, 1},     {2, 2},     {3, 2},
                                         {3, 3},     {4, 20},    {2000, 2},  {150, 150},
                                         {151, 151}, {160, 151}, {210, 205}, {500, 160}};
  for (const auto& [a_limbs, b_limbs] : lengths) {
    for (const mpz_class& a : operands(a_limbs, random)) {
      for (const mpz_class& b : operands(b_limbs, random)) ASSERT_TRUE(reduces(a, b));
    }
  }
}

TEST(BigintGcd, FindsALongCommonFactor) {
  Random random;
  for (const int factor_bits : {33, 3000, 12'000}) {
    for (const int bits : {1, 40, 700, 6000}) {
      const mpz_class factor = random.bits(factor_bits);
      // The two random cofactors may share a divisor as well, so the expected result is GMP's, not
      // simply the factor.
      ASSERT_TRUE(reduces(factor * random.bits(bits + 1), factor * random.bits(bits)));
    }
  }
}

TEST(BigintGcd, FollowsTheLongestChainOfQuotients) {
  for (const int limbs : {1, 2, 3, 200, 1500}) {
    // These are neighbouring Fibonacci numbers, for which Euclid's algorithm needs the most steps
    // for their size.
    const auto [a, b] = pair_with_quotients(limbs, [] { return 1; });
    ASSERT_TRUE(reduces(a, b));
  }
}

// Next to a long quotient the leading limbs mislead, so the half-gcd must repair signs and order.
TEST(BigintGcd, SurvivesLongQuotientsAmongShortOnes) {
  Random random;
  for (int round = 0; round < 60; ++round) {
    const auto [a, b] = pair_with_quotients(160 + 8 * round, [&]() -> mpz_class {
      // Two quotients in three are 1 or 2. The others have up to 32 bits in round 0 and up to 4096
      // in round 7, after which the limit starts over.
      if (random.below(3) != 0) return 1 + random.below(2);
      return random.runs(1 + random.below(32 << round % 8).get_si());
    });
    ASSERT_TRUE(reduces(a, b)) << "round " << round;
  }
}

}  // namespace
}  // namespace vok::test
