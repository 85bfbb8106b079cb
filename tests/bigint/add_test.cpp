// Assignment and the linear-time operations.
#include "bigint/magnitude.h"
#include "bigint/operands.h"

namespace vok::test {
namespace {

TEST(BigintAssign, MachineValuesKeepTheirSignAndWholePart) {
  for (const int32_t value : {0, 1, -1, INT32_MAX, INT32_MIN}) {
    EXPECT_TRUE(gives([&](bigint& b) { bigint_set_int(value, b); }, 7, 1, value));
  }
  // The destination starts at -7, so a minus sign left over from the old value would show.
  EXPECT_TRUE(gives([](bigint& b) { bigint_set_uint(UINT32_MAX, b); }, -7, 1, UINT32_MAX));
  // GMP's conversion gives the expected value and drops the fraction toward zero: -5.9 must become
  // -5, and 0x1p32 - 0.5 must become 4294967295 in a single limb.
  for (const double value : {0.0, 0.7, -0.7, -5.9, 0x1p32 - 0.5, 0x1p32, -0x1p53 - 2, 0x1p64 - 2048}) {
    EXPECT_TRUE(gives([&](bigint& b) { bigint_set_double(value, b); }, 7, 2, value));
  }
}

TEST(BigintAdd, ComparesAddsAndSubtractsInEverySign) {
  Random random;
  const std::vector<mpz_class> values = signed_operands({1, 2, 3, 9}, random);
  for (const mpz_class& a : values) {
    for (const mpz_class& b : values) {
      const int64_t longer = std::max(limb_count(a), limb_count(b));
      ASSERT_EQ(bigint_compare(*to_bigint(a), *to_bigint(b)), sgn(mpz_class(a - b))) << a << ", " << b;
      // Equal signs add the magnitudes, which may carry into one more limb: 4294967295 +
      // 4294967295 takes two. Opposite signs cannot carry, so they get no spare limb.
      ASSERT_TRUE(gives(bigint_add, a, b, longer + (sgn(a) == sgn(b)), b + a));
      // The result is b - a, left in b, so here it is differing signs that need the extra limb.
      ASSERT_TRUE(gives(bigint_sub, a, b, longer + (sgn(a) != sgn(b)), b - a));
    }
  }
}

TEST(BigintAdd, TakesWordsAndTheDestinationItself) {
  Random random;
  for (const mpz_class& b : signed_operands({1, 3}, random)) {
    const int64_t room = limb_count(b) + 1;
    ASSERT_TRUE(gives([](bigint& x) { bigint_add(x, x); }, b, room, 2 * b));
    ASSERT_TRUE(gives([](bigint& x) { bigint_sub(x, x); }, b, room, 0));
    for (const int32_t s : {0, 1, -1, INT32_MIN}) {
      ASSERT_TRUE(gives([&](bigint& x) { bigint_add_small(s, x); }, b, room, b + s));
      // The subtrahend counts as unsigned: -1 takes away 4294967295, while bigint_add_small reads
      // the same word as signed.
      ASSERT_TRUE(gives([&](bigint& x) { bigint_sub_small(s, x); }, b, room, b - static_cast<uint32_t>(s)));
    }
  }
}

TEST(BigintAdd, AddsAtALimbOffset) {
  Random random;
  for (const mpz_class& a : operands(2, random)) {
    for (const mpz_class& b : signed_operands({1, 3, 4, 5}, random)) {
      const auto add = [](const bigint& x, bigint& y) { bigint_add_shifted(2, x, y); };
      // The shifted a fills limbs 2 and 3. The nonzero b end below, inside, level with or above
      // it, and a five-limb b may carry into the sixth.
      ASSERT_TRUE(gives(add, a, b, 6, b + (a << 64)));
    }
  }
}

TEST(BigintShift, ShiftsAndTruncatesTheMagnitude) {
  Random random;
  for (const mpz_class& b : signed_operands({1, 3}, random)) {
    ASSERT_EQ(bigint_bit_length(*to_bigint(b)), bit_count(b));
    for (const int bits : {0, 1, 31, 32, 33, 64, 95, 96, 200}) {
      SCOPED_TRACE(bits);
      // Division rounds toward zero, so -5 shifted right by 1 is -2, where GMP's own >> would give
      // -3.
      const mpz_class left = b << bits, right = b / power_of_two(bits);
      ASSERT_TRUE(gives([&](bigint& x) { bigint_shift_left(bits, x); }, b, limb_count(left), left));
      ASSERT_TRUE(gives([&](bigint& x) { bigint_shift_right(bits, x, x); }, b, 0, right));
      ASSERT_TRUE(gives([&](const bigint& x, bigint& y) { bigint_shift_right(bits, x, y); }, b, 0,
                        limb_count(b) - bits / 32, right));
      ASSERT_TRUE(
          gives([&](bigint& x) { bigint_low_bits(bits, x); }, abs(b), 0, abs(b) % power_of_two(bits)));
    }
  }
}

TEST(LongBigintShift, BitCountsMayExceed31Bits) {
  const int64_t bits = (int64_t{1} << 31) + 5;
  const bigint_ptr b = to_bigint(2, bits / 32 + 1);
  bigint_pow_int(*b, bits);
  bigint_add_small(9, *b);
  EXPECT_EQ(bigint_bit_length(*b), bits + 1);
  EXPECT_TRUE(bigint_bit(*b, bits));
  const bigint_ptr top = to_bigint(0, 1);
  // From 2^bits + 9 this leaves 2^3 = 8, because the 9 is shifted out.
  bigint_shift_right(bits - 3, *b, *top);
  EXPECT_TRUE(holds(*top, 8));
  // Only the top bit goes, so the length must fall from 67,108,865 limbs to one.
  bigint_low_bits(bits, *b);
  EXPECT_TRUE(holds(*b, 9));
}

}  // namespace
}  // namespace vok::test
