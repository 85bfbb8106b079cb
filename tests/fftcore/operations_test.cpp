/*
 * Runs squarings, sums and copies on whole numbers and compares the results with GMP, for both the
 * x87 and the SSE2 code. An FftSetup picks the transform and fills the global state. The tests
 * then set the global switches, such as fft_norm_variant and fft_post_fft_flag, before each
 * operation and read the error cells after it. Several tests assert the chosen mode or length
 * first, so that a change in the selection cannot quietly move them off the path they are for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "fftcore/cpu.h"
#include "fftcore/selection.h"
#include "fftcore/weights.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

class Operations : public testing::TestWithParam<std::int32_t> {
 protected:
  static std::int32_t cpu() { return GetParam(); }
  // With n at 0, the length alone decides which entry is chosen.
  static const fft_table_entry& minus_entry(std::uint32_t len) {
    return *fft_choose_entry({1, 0, -1, len}, {cpu() == 0 ? fft_isa::x87 : fft_isa::sse2}).entry;
  }
};
INSTANTIATE_TEST_SUITE_P(, Operations, testing::Values(0, CPU_SSE2),
                         [](const auto& info) { return info.param == 0 ? "x87" : "sse2"; });

/// 3^(N-1) mod N, as a probable-prime test finds it.
mpz_class fermat_residue(const FftSetup& setup) {
  const mpz_class exponent = setup.modulus() - 1;
  const std::int64_t top = bit_count(exponent) - 1;
  const fft_number x = setup.make(3);
  fft_set_mul_by_const(3);
  for (std::int64_t bit = top - 1; bit >= 0; --bit) {
    fft_norm_variant = FFT_NORM_ERRCHK | (mpz_tstbit(exponent.get_mpz_t(), bit) ? FFT_NORM_MULCONST : 0);
    // The first 30 and the last 30 squarings are careful ones, so an exponent of up to 61 bits
    // never reaches the plain squaring.
    bit < 30 || bit >= top - 30 ? fft_square_carefully(x) : fft_square(x);
  }
  // The error cells gather over the whole loop, so one check at the end covers every squaring.
  EXPECT_EQ(fft_error_flags, 0);
  EXPECT_LE(fft_max_roundoff, 0.40);
  return setup.value_of(x);
}

TEST_P(Operations, WholeExponentiationsAgreeWithGmp) {
  // The first case is N = 2, whose exponent 1 leaves no squaring to do: the result is 3 reduced to
  // 1.
  const Number numbers[] = {
      {1, 2, 1, 0},
      {1, 2, 2, -1},
      {1, 2, 9, -3},
      {1, 2, 57, -13},
      {1, 2, 127, -1},
      {1, 10, 99, 289},
      {1, 2, 521, -1},
      {4, 2, 600, -1},
      {2, 2, 600, 1},
      {3, 2, 2208, 1},
      {33554433, 2, 549, -1},
      {0x1p20 + 1, 2, 700, 1},
      {0x1p49 + 1, 2, 768, -1},
  };
  for (const Number& number : numbers) {
    const FftSetup setup(cpu(), number);
    mpz_class expected = 3;
    const mpz_class exponent = setup.modulus() - 1;
    mpz_powm(expected.get_mpz_t(), expected.get_mpz_t(), exponent.get_mpz_t(), setup.modulus().get_mpz_t());
    EXPECT_EQ(fermat_residue(setup), expected) << number;
  }
}

TEST_P(Operations, CarefulSquaringIsRightInEveryFormWithAndWithoutBitsToSpare) {
  const Kind kinds[] = {
      {},
      {.rational = true},
      {.k = 77, .c = -5},
      {.form = Form::zero_padded, .k = 300001, .c = 1},
      {.form = Form::zero_padded, .k = 1e10, .c = -7},
      {.form = Form::zero_padded, .k = 1e14, .c = -1, .rational = true},
      {.form = Form::generic, .k = 2},
      {.form = Form::generic, .k = 2, .rational = true},
  };
  for (const std::uint32_t len : {80, 10240}) {
    for (Kind kind : kinds) {
      // With six bits to spare, no sum of a careful squaring needs a normalisation.
      for (const double spare_bits : {0, 6}) {
        kind.spare_bits = spare_bits;
        const std::int32_t addin = kind.form == Form::wrapped ? -2 : 0;
        EXPECT_TRUE(
            FftSetup(minus_entry(len), kind).check_chain({.careful = true, .addin = addin, .addin_word = 3}));
      }
    }
  }
}

TEST_P(Operations, CarefulSquaringCopesWithDigitsThatAreAllAlike) {
  const FftSetup setup(minus_entry(32768), {.rational = true});
  // Every digit is within 512 of half the base.
  const mpz_class base = power_of_two(fft_bits_per_word_int), ones = setup.modulus() / (base - 1);
  // With base B, ones has the digit 1 in every word. Each digit becomes B/2 - 1 less a random 0 to
  // 511: for B = 2^18 it would lie between 130560 and 131071.
  const mpz_class value = ones * (base / 2 - 1) - (Random().below(setup.modulus()) & (ones * 511));
  fft_add_limit = 2;
  fft_norm_variant = FFT_NORM_ERRCHK;
  const fft_number x = setup.make(value), y = setup.make(value);
  fft_square_carefully(x);
  EXPECT_TRUE(setup.holds(x, value * value, "careful"));
  // The plain squaring is expected to fail, which proves that the value is hard enough to test the
  // careful one.
  fft_square(y);
  EXPECT_FALSE(setup.holds(y, value * value, "plain"));
}

// Random values leave the top digit of the dividend so small that a wrong first quotient digit is made up
// for.
TEST_P(Operations, TheLongDivisionByAThreeWordKStartsAtTheTopDigit) {
  const FftSetup setup(minus_entry(128), {0x1p48 + 123456789123, 2, 1250, 30001}, Form::zero_padded);
  ASSERT_EQ(fft_wrap_constants.fft_zero_pad_mode, 3);
  const fft_number x = setup.make(Random().below(setup.modulus()));
  const std::uint32_t highest = fft_length / 2 + 3;
  // A stored word is its digit times its weight, so the addition has to be weighted too. The
  // expected value is read afterwards and so includes it.
  fft_word_at(x, fft_word_offset(fft_length, highest)) += 1001 * fft_word_weight(highest);
  const mpz_class value = setup.value_of(x);
  fft_square(x);
  EXPECT_TRUE(setup.holds(x, value * value, "square"));
}

TEST_P(Operations, GenericReductionHoldsAtEverySizeOfModulus) {
  Random random;
  // No FftSetup is used here, so the flags have to be set by hand before the setup chooses its
  // code.
  cpu_flags = cpu();
  for (std::int64_t bits = 2; bits <= 1200; ++bits) {
    // The two ends of a size give the largest and the smallest reciprocal.
    for (const mpz_class& modulus :
         std::vector<mpz_class>{power_of_two(bits - 1), random.bits(bits), power_of_two(bits) - 1}) {
      ASSERT_EQ(fft_setup_generic(*to_bigint(modulus)), 0);
      mpz_class value = bits % 2 == 0 ? mpz_class(modulus - 1) : random.below(modulus);
      // The buffer gets the limbs of the modulus rather than of the value, because it also
      // receives the result.
      const bigint_ptr residue = to_bigint(value, limb_count(modulus));
      const fft_number x = fft_alloc_number();
      fft_from_bigint(*residue, x);
      fft_set_mul_by_const(3);
      fft_norm_variant = FFT_NORM_MULCONST;
      // The loop header advances the GMP value after each squaring, which keeps it in step with x.
      for (int i = 0; i < 8; ++i, value = 3 * value * value % modulus)
        i < 2 ? fft_square_carefully(x) : fft_square(x);
      ASSERT_EQ(fft_to_bigint(x, *residue), 0);
      ASSERT_EQ(to_mpz(*residue), value) << "modulo " << modulus;
    }
  }
  fft_teardown();
}

TEST_P(Operations, APeriodicReciprocalRaisesNoFalseAlarm) {
  // With 20 bits in each word, all the digits of 1/3 are the same.
  const FftSetup setup(minus_entry(65536), {3, 2, 655000, 3}, Form::generic);
  ASSERT_EQ(fft_bits_per_word, 20);
  EXPECT_TRUE(setup.check_chain({.squarings = 24}));
}

TEST_P(Operations, PeriodicResiduesOfAHighPowerOfTwoSquareExactly) {
  // A test of such a number passes through 3^(2^j - 1), whose low j bits are those of 1/3.
  for (const Number number : {Number{1, 2, 20000, 0}, Number{474571434253556, 2, 19462, 0}}) {
    const FftSetup setup(cpu(), number);
    // n + 1 is odd, so the division by 3 is exact and the value is the inverse of 3 modulo 2^n.
    // Squaring and tripling then gives the same value back modulo 2^n: for n = 4 it is 11, and 3 *
    // 121 = 363 is again 11 modulo 16.
    mpz_class value = (power_of_two(number.n + 1) + 1) / 3;
    const fft_number x = setup.make(value);
    fft_set_mul_by_const(3);
    fft_norm_variant = FFT_NORM_ERRCHK | FFT_NORM_MULCONST;
    for (int i = 0; i < 8; ++i) {
      fft_square(x);
      value = setup.reduce(3 * value * value);
    }
    EXPECT_TRUE(setup.holds(x, value, "eight squarings"));
  }
}

TEST_P(Operations, GenericReductionNeverStartsTheNextTransformEarly) {
  const FftSetup setup(cpu(), {2, 3, 70000, 1});
  ASSERT_TRUE(fft_current_entry->two_pass());
  EXPECT_TRUE(setup.check_chain({.post_fft = true}));
}

TEST_P(Operations, SumsAreNormalisedOnlyBeyondTheLimit) {
  const FftSetup setup(minus_entry(256), {.spare_bits = 4});
  ASSERT_EQ(fft_add_limit, 4);
  Random random;
  const mpz_class u = random.below(setup.modulus()), v = random.below(setup.modulus());
  const fft_number a = setup.make(u), b = setup.make(v), c = setup.make(0);
  // A sum counts the additions of both operands: c gets 1 + 1 = 2, then 2 + 2 = 4, which is still
  // within the limit. The next two results would each reach 1 + 4 = 5, so they are normalised and
  // start again at 1.
  fft_sub(a, b, c);
  fft_add(c, c, c);
  EXPECT_EQ(fft_header(c).unnorm_adds, 4);
  fft_sub(b, c, a);
  EXPECT_EQ(fft_header(a).unnorm_adds, 1);
  EXPECT_TRUE(setup.holds(a, 3 * v - 2 * u, "normalised difference"));
  fft_add(a, c, b);
  EXPECT_EQ(fft_header(b).unnorm_adds, 1);
  EXPECT_TRUE(setup.holds(b, v, "normalised sum"));

  fft_copy(c, b);
  fft_square(b);
  EXPECT_EQ(fft_header(b).unnorm_adds, 1);
  EXPECT_EQ(setup.value_of(b), setup.reduce(4 * (u - v) * (u - v)));
  // The sums of a product are compared as if its factors were normalised.
  fft_header(c).unnorm_adds = 1;
  fft_square(c);
  EXPECT_EQ(fft_header(c).sum_inputs, 16 * fft_header(b).sum_inputs);
}

TEST_P(Operations, ACopyOfAHalfTransformedNumberSquaresLikeTheOriginal) {
  const FftSetup setup(cpu(), {3, 2, 250000, -1});
  const mpz_class value = Random().below(setup.modulus());
  const fft_number x = setup.make(value), copy = fft_alloc_number();
  // The flag makes this squaring begin the next forward transform, so the copy has to take over
  // that state as well as the data.
  fft_post_fft_flag = 1;
  fft_square(x);
  fft_copy(x, copy);
  fft_post_fft_flag = 0;
  fft_square(copy);
  EXPECT_TRUE(setup.value_of(copy) == setup.reduce(value * value * value * value));
  // Two transforms for each of the two squarings: neither the early start nor the copy adds one.
  EXPECT_EQ(fft_count, 4);
}

// A normaliser is a plain function without arguments, so the hook finds the routine it replaced
// through this variable.
fft_procedure real_normaliser;

/// Damages one output of the inverse transform on its way to the normaliser.
template <double (*Damage)(double)>
void normalise_damaged() {
  fft_dest[5] = Damage(fft_dest[5]);
  real_normaliser();
}
// The outputs have not been divided by half the length yet, so the damage is scaled up: at length
// 128, an error of 0.45 in a digit is 28.8 here.
double off_by_a_fraction(double output) { return output + 0.45 * fft_length / 2; }
double off_by_a_thousand(double output) { return output + 1000.0 * fft_length / 2; }
double not_a_number(double) { return std::nan(""); }
double infinite(double) { return std::numeric_limits<double>::infinity(); }

TEST_P(Operations, DamageInATransformIsReported) {
  const struct {
    fft_procedure normaliser;
    std::int32_t flag;
    double roundoff;
  } cases[] = {{normalise_damaged<off_by_a_fraction>, 0, 0.44},
               {normalise_damaged<off_by_a_thousand>, FFT_ERR_SUM_MISMATCH, 0},
               {normalise_damaged<not_a_number>, FFT_ERR_ILLEGAL_SUM, 0},
               {normalise_damaged<infinite>, FFT_ERR_ILLEGAL_SUM, 0}};
  for (const auto& c : cases) {
    const FftSetup setup(minus_entry(128), {.rational = true, .spare_bits = 2});
    const fft_number x = setup.make(Random().below(setup.modulus()));
    fft_norm_variant = FFT_NORM_ERRCHK;
    // The slot must be the one fft_norm_variant selects. It is global, so the real routine goes
    // back right after the one damaged squaring.
    real_normaliser = std::exchange(fft_norm_routines[FFT_NORM_ERRCHK], c.normaliser);
    fft_square(x);
    fft_norm_routines[FFT_NORM_ERRCHK] = real_normaliser;
    // A sound squaring afterwards does not clear the report.
    fft_square(setup.make(3));
    EXPECT_EQ(fft_error_flags & c.flag, c.flag) << "case " << &c - cases;
    // Written as "not less" so that a NaN passes as well, which EXPECT_GE would reject.
    EXPECT_FALSE(fft_max_roundoff < c.roundoff) << "case " << &c - cases;
  }
}

TEST(LongOperations, FewBitsInEachWordRaiseNoFalseAlarm) {
  // A large k takes many bits of each word, and leaves so few that the sums are made by the digits' bias
  // rather than by their size.
  const std::pair<Number, std::uint32_t> cases[] = {
      {{9862, 2, 192191480, -1}, 0},     // 9.2 bits in each of 20M words, as the selection chooses
      {{60, 2, 29198161, -1}, 4194304},  // 7 bits in each of 4M, at a forced length
  };
  for (const auto& [number, forced_len] : cases)
    EXPECT_TRUE(FftSetup(fft_processor{fft_isa::sse2}, number, forced_len).check_chain({.squarings = 4}));
}

}  // namespace
}  // namespace vok::test
