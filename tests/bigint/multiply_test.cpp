// Products, powers and decimal input.
#include "bigint/multiply.h"

#include <complex>
#include <numbers>

#include "bigint/fft_multiply.h"
#include "bigint/operands.h"
#include "bigint/real_fft.h"

namespace vok::test {
namespace {

struct Lengths {
  int a, b;
};

template <class Multiply>
void check_products(Multiply multiply, std::initializer_list<Lengths> cases) {
  Random random;
  for (const Lengths limbs : cases) {
    for (const mpz_class& a : operands(limbs.a, random)) {
      for (const mpz_class& b : operands(limbs.b, random)) {
        // A product has limbs.a + limbs.b limbs or one fewer, and in the second case the length
        // must not count the zero limb on top.
        ASSERT_TRUE(gives(multiply, a, b, limbs.a + limbs.b, a * b));
      }
    }
  }
}

TEST(BigintMul, IsExactOnBothSidesOfEveryThreshold) {
  // Many pairs appear in both orders, because the second factor is also the destination and may be
  // the shorter or the longer one.
  check_products(bigint_mul,
                 {{1, 1000},  {1000, 2},  {42, 43},   {43, 42},   {43, 43},   {46, 46},    {43, 47},
                  {63, 64},   {64, 64},   {64, 73},   {73, 64},   {73, 74},   {43, 83},    {43, 84},
                  {42, 1000}, {43, 1000}, {1000, 43}, {128, 128}, {128, 129}, {300, 1500}, {3000, 2000}});
}

TEST(BigintMul, KaratsubaRecursesAndTakesUnequalFactors) {
  check_products(bigint_mul_karatsuba, {{1, 1}, {3, 40}, {40, 3}, {200, 201}, {50, 400}, {400, 50}});
}

TEST(BigintMul, FollowsTheRuleOfSigns) {
  Random random;
  const std::vector<mpz_class> values = signed_operands({1, 3}, random);
  for (const mpz_class& b : values) {
    for (const mpz_class& a : values)
      ASSERT_TRUE(gives(bigint_mul, a, b, limb_count(a) + limb_count(b), a * b));
    // The magnitude of INT32_MIN is 2^31, which does not fit a positive int32_t.
    for (const int32_t s : {0, 1, -1, 3, INT32_MIN}) {
      ASSERT_TRUE(gives([&](bigint& x) { bigint_mul_small(s, x); }, b, limb_count(b) + 1, b * s));
    }
    // The last factor, 2^54 - 2, is an exact double of 54 bits, so the product may grow by two
    // limbs.
    for (const double k : {0.0, 1.0, 0x1p32, 0x1p54 - 2}) {
      ASSERT_TRUE(gives([&](bigint& x) { bigint_mul_double(k, x); }, b, limb_count(b) + 2, b * mpz_class(k)));
    }
  }
}

TEST(BigintMul, SquaresAreExactOnBothSidesOfEveryThreshold) {
  Random random;
  for (const mpz_class& b : signed_operands({1, 2, 47, 48, 49, 94, 95, 96, 128, 129, 3000}, random)) {
    // Both factors and the destination are the same object, so no limb may be overwritten while it
    // is still needed.
    ASSERT_TRUE(gives([](bigint& x) { bigint_mul(x, x); }, b, 2 * limb_count(b), b * b));
  }
}

TEST(BigintFft, ForwardIsThePackedDiscreteFourierTransform) {
  for (const size_t n : {1024, 4, 8, 16, 32, 64, 128}) {
    std::vector<double> reals(n);
    // Whole numbers from -50 to 50.
    for (size_t j = 0; j < n; ++j) reals[j] = static_cast<double>(j * j * j % 101) - 50;
    std::vector<double> data = reals;
    bigint_fft_forward(data);
    // The input is real, so the frequencies above n / 2 are conjugates of those below and are not
    // stored.
    for (size_t k = 0; k <= n / 2; ++k) {
      std::complex<double> sum;
      for (size_t j = 0; j < n; ++j)
        sum += reals[j] * std::polar(1.0, 2 * std::numbers::pi * (j * k % n) / n);
      // Frequencies 0 and n / 2 are real and share the first two places; each other frequency k
      // has its real part at 2k and its imaginary part at 2k + 1.
      const std::complex<double> packed = k == 0       ? data[0]
                                          : k == n / 2 ? data[1]
                                                       : std::complex(data[2 * k], data[2 * k + 1]);
      ASSERT_LT(std::abs(packed - sum), 1e-9) << "frequency " << k << " of length " << n;
    }
    bigint_fft_inverse(data);
    // Forward and inverse together multiply by n / 2, which the factor 2 / n takes out again.
    for (size_t j = 0; j < n; ++j) ASSERT_NEAR(data[j] * 2 / n, reals[j], 1e-9) << "length " << n;
  }
}

/// Multiplies the longest numbers that get pieces of this width, with every piece at its largest.
void check_largest_pieces(int piece_bits) {
  int32_t limbs = 0;
  // Builds the largest length bit by bit, which relies on pieces never getting wider as numbers
  // get longer. If the limit were 5, the step 4 would be taken, 2 refused because 6 is too long,
  // and 1 taken.
  for (int32_t step = 1 << 25; step > 0; step /= 2) {
    if (bigint_fft_choose_shape(limbs + step, limbs + step).piece_bits >= piece_bits) limbs += step;
  }
  // For 16-bit pieces the pattern is 0x7FFF, repeated every 16 bits.
  const mpz_class value = periodic((1 << (piece_bits - 1)) - 1, piece_bits, int64_t{limbs} * kLimbBits);
  double roundoff = 0;
  EXPECT_TRUE(gives([&](const bigint& a, bigint& b) { roundoff = bigint_mul_fft(a, b); }, value, value,
                    2 * limbs, value * value));
  // Rounding to the nearest integer goes wrong from an error of 0.5, so this bound leaves a factor
  // of four.
  EXPECT_LT(roundoff, 0.125) << piece_bits << "-bit pieces";
}

TEST(BigintFft, TheWorstOperandsLeaveAWideMargin) {
  for (const int piece_bits : {16, 15}) check_largest_pieces(piece_bits);
}

TEST(LongBigintFft, TheWorstOperandsLeaveAWideMargin) {
  // Narrower pieces belong to longer numbers, so these two widths run in the long suite.
  for (const int piece_bits : {14, 13}) check_largest_pieces(piece_bits);
}

TEST(LongBigintFft, PeriodicNumbersOf40MillionBitsSquareExactly) {
  for (const uint32_t pattern : {0x5555, 0x7FFF}) {
    const mpz_class b = periodic(pattern, 16, 40'000'000);
    EXPECT_TRUE(gives(bigint_square, b, 2 * limb_count(b), b * b));
  }
}

TEST(LongBigintFft, EitherFactorMayBeTooLongForOneTransform) {
  Random random;
  const mpz_class longer = random.bits(30'000'000), shorter = random.bits(20'000'000),
                  product = longer * shorter;
  const int64_t room = limb_count(longer) + limb_count(shorter);
  // The destination starts as the shorter factor here and as the longer one in the next check.
  EXPECT_TRUE(gives(bigint_mul, longer, shorter, room, product));
  EXPECT_TRUE(gives(bigint_mul, shorter, longer, room, product));
}

TEST(BigintPow, RaisesToAnyExponentIncludingZero) {
  for (const mpz_class& base : {mpz_class(0), mpz_class(1), mpz_class(2), mpz_class(-2), mpz_class(3),
                                mpz_class(UINT32_MAX), mpz_class(power_of_two(70) + 1)}) {
    for (const int e : {0, 1, 2, 31, 32, 33, 1000, 4097}) {
      SCOPED_TRACE(e);
      mpz_class power;
      mpz_pow_ui(power.get_mpz_t(), base.get_mpz_t(), e);
      const int64_t room = limb_count(power) + 1;
      ASSERT_TRUE(gives([&](bigint& b) { bigint_pow_int(b, e); }, base, room, power));
      // The sign of the exponent is ignored: 2 to the power -31 must give 2^31.
      ASSERT_TRUE(gives([&](bigint& b) { bigint_pow_int(b, -e); }, base, room, power));
      // The exponent is the first operand here, so the check also proves that it is left
      // unchanged.
      ASSERT_TRUE(
          gives([](const bigint& exponent, bigint& b) { bigint_pow(b, exponent); }, e, base, room, power));
    }
  }
}

testing::AssertionResult parses(const std::string& text, const mpz_class& value) {
  // The destination starts at -1, so an old sign or limb that is not cleared would show.
  return gives([&](bigint& b) { bigint_parse_decimal(text, b); }, -1, limb_count(value), value);
}

TEST(BigintParse, ReadsOnlyTheLeadingDigits) {
  EXPECT_TRUE(parses("00123x4", 123));
  EXPECT_TRUE(parses("4294967296\n", power_of_two(32)));
  // There is room for one limb only, so leading zeros must not count toward the size.
  EXPECT_TRUE(parses(std::string(500, '0') + "7", 7));
  // No sign or blank is skipped; without a digit at the very start the result is 0, not an error.
  for (const char* text : {"", "x1", "-5", " 5", "000"}) EXPECT_TRUE(parses(text, 0)) << text;
}

TEST(BigintParse, IsExactAroundEverySplit) {
  Random random;
  for (const uint32_t digits : {8, 9, 10, 18, 19, 36, 37, 1151, 1152, 1153, 5000, 100'000}) {
    const mpz_class limit = kbnc(1, 10, digits, 0);
    // The last two values are all nines and a one followed by zeros and a final one, such as
    // 10000001 for 8 digits, so a part with leading zeros must keep its place.
    for (const mpz_class& value : {random.below(limit), mpz_class(limit - 1), mpz_class(limit / 10 + 1)}) {
      ASSERT_TRUE(parses(value.get_str(), value));
    }
  }
}

}  // namespace
}  // namespace vok::test
