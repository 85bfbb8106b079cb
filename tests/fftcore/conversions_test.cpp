/*
 * Converts integers to transform numbers and back for a range of moduli, comparing the results
 * with GMP arithmetic. Each FftSetup sets the globals, such as fft_length and fft_k, that the word
 * and weight functions depend on, so numbers are made and read while their setup is in scope. Some
 * tests go below the conversion calls and read or alter single words or the header, to check the
 * stored form and what is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fftcore/cpu.h"
#include "fftcore/weights.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

// The number is given as k, b, n, c for k * b^n + c.
struct Case {
  std::int32_t cpu;
  Number number;
};

// Every layout and form: rational, irrational, k and c of all sizes, zero-padded, generic.
const Case kCases[] = {
    {0, {1, 2, 640, -1}},
    {0, {1, 2, 1279, -1}},
    {0, {4, 2, 600, -1}},
    {0, {3, 2, 1000, 1}},
    {0, {1, 2, 1000, -1001}},
    {0, {105, 2, 3001, 11}},
    {0, {33554433, 2, 549, -1}},
    {0, {750599937895081, 2, 2000, 2796202}},
    {0, {2, 3, 500, 1}},
    {0, {1, 2, 2, -1}},
    {0, {5, 2, 100001, -3}},
    {CPU_SSE2, {7, 2, 1500, -3}},
    {CPU_SSE2, {1234567891011, 2, 1100, 1}},
    {CPU_SSE2, {3, 2, 250000, 1}},
};

// Returns a reference, so tests can also alter a word. Indices follow the setup currently in
// force.
double& word(fft_number x, std::uint32_t i) { return fft_word_at(x, fft_word_offset(fft_length, i)); }

TEST(Conversions, AnyIntegerComesBackModuloN) {
  Random random;
  for (const auto& [cpu, number] : kCases) {
    const FftSetup setup(cpu, number);
    const mpz_class& n = setup.modulus();
    const std::int64_t bits = bit_count(n);
    // The values sit on both sides of 0 and n, and include negative ones and some several times
    // longer than n, so both reductions must handle sign and excess length.
    for (const mpz_class& value : std::vector<mpz_class>{
             0, 1, -1, n - 1, n, n + 1, -n, n / 2, n / 3, 3 * n - 1, power_of_two(bits) - 1, random.below(n),
             random.runs(bits), random.bits(5 * bits), -random.runs(2 * bits)}) {
      const mpz_class expected = mod(value, n);
      EXPECT_TRUE(setup.value_of(setup.make(value)) == expected) << number << ", " << bit_count(value);
      const bigint_ptr reduced = to_bigint(value, limb_count(n));
      fft_reduce_bigint(*reduced);
      EXPECT_TRUE(to_mpz(*reduced) == expected) << number << ", " << bit_count(value);
    }
    const fft_number x = fft_alloc_number();
    // The value is -1.5 * 2^40, so a negative double has to be reduced as well, even when n is as
    // small as 3.
    fft_set_from_double(-0x1.8p40, x);
    EXPECT_TRUE(setup.value_of(x) == mod(-0x1.8p40, n)) << number;
  }
}

TEST(Conversions, WordsAreBalancedWeightedDigitsOfTheValueOverK) {
  for (const auto& [cpu, number] : kCases) {
    const FftSetup setup(cpu, number);
    const mpz_class value = Random().below(setup.modulus());
    const fft_number x = setup.make(value);
    mpz_class sum;
    for (std::int32_t i = 0; i < fft_length; ++i) {
      // Dividing by the weight recovers the integer digit. A 17-bit word is balanced when its
      // digit is within 65536 of zero; the last word is exempt from that bound.
      const double digit = word(x, i) / fft_word_weight(i), half_base = std::ldexp(0.5, fft_word_bits(i));
      ASSERT_NEAR(digit, std::round(digit), 1e-8) << number << ", word " << i;
      ASSERT_TRUE(i == fft_length - 1 || std::fabs(std::round(digit)) <= half_base) << number << ", " << i;
      sum += mpz_class(std::round(digit)) << fft_word_start_bit(i);
    }
    // The words represent the value divided by k modulo n, so the sum has to be multiplied by k
    // before comparing.
    EXPECT_TRUE(mod(sum * fft_k, setup.modulus()) == value) << number;
  }
}

TEST(Conversions, WordsThatCancelEachOtherAreAllRead) {
  for (const auto& [cpu, number] : kCases) {
    const FftSetup setup(cpu, number);
    const mpz_class value = Random().below(setup.modulus());
    const fft_number x = setup.make(value);
    for (std::int32_t i = 0; i + 1 < fft_length; ++i) {
      // Taking 2^bits from one digit and adding 1 to the next leaves the value unchanged. Inner
      // 17-bit digits shift by -131071, far out of balance, so skipping a word or losing a borrow
      // would change the result.
      word(x, i) -= std::ldexp(fft_word_weight(i), fft_word_bits(i));
      word(x, i + 1) += fft_word_weight(i + 1);
    }
    EXPECT_TRUE(setup.value_of(x) == value) << number;
  }
}

TEST(Conversions, RefuseDamagedAndTransformedNumbers) {
  const FftSetup setup(0, {3, 2, 100000, 1});
  // Covers NaN, an infinity and a finite value too large for a digit. The expected -1 cannot be
  // mistaken for the stored 5.
  for (const double damage : {std::nan(""), -std::numeric_limits<double>::infinity(), 1e300}) {
    const fft_number x = setup.make(5);
    word(x, fft_length - 1) = damage;
    EXPECT_EQ(setup.value_of(x), -1) << damage;
  }
  for (const std::int32_t state : {FFT_STATE_PASS1_DONE, FFT_STATE_TRANSFORMED}) {
    const fft_number x = setup.make(5);
    fft_header(x).fft_state_word = state;
    EXPECT_EQ(setup.value_of(x), -1) << state;
    // Setting a new value must make the number readable again, so it also has to replace the state
    // left in the header.
    fft_set_from_double(7, x);
    EXPECT_EQ(setup.value_of(x), 7);
  }
}

}  // namespace
}  // namespace vok::test
