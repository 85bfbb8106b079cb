/*
 * Checks where each word of a transform starts and the weight it carries, against exact integers
 * from GMP and against quad precision. Form::set_up stores one number's parameters in the engine,
 * and the fft_word_* calls that follow answer for that number, so each form is set up before it is
 * asked about.
 */
#include "fftcore/weights.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "fftcore/quad_judge.h"

namespace vok::test {
namespace {

struct Form {
  double k;
  std::uint32_t n;
  std::int32_t c;
  std::uint32_t len;
  bool zero_padded = false;

  void set_up() const { fft_setup_weights(zero_padded, k, n, c, len); }
};

std::ostream& operator<<(std::ostream& out, const Form& form) {
  return out << form.k << "*2^" << form.n << "+" << form.c << " in " << form.len << " words";
}

/// Word j must start at the least s with 2^(s len) >= (k 2^n)^j.
void expect_exact_boundaries(const Form& form) {
  form.set_up();
  // A zero-padded transform works on 2n bits, and k plays no part in the layout.
  const mpz_class k = form.zero_padded ? 1 : form.k;
  const std::uint64_t n = form.zero_padded ? 2 * form.n : form.n;
  mpz_class power = 1;
  std::int32_t previous = 0;
  for (std::uint32_t j = 1; j <= form.len; ++j) {
    power *= k;
    // The bit length of power - 1 is log2 of power rounded up: 3 gives 2, and 4 gives 2 as well.
    // Rounding here and again in the division gives the same as rounding once. For k = 8, n = 637
    // and 40 words, word 1 starts at (637 + 3 + 39) / 40 = 16.
    const std::uint64_t power_bits = power == 1 ? 0 : mpz_sizeinbase(mpz_class(power - 1).get_mpz_t(), 2);
    const auto start = static_cast<std::int32_t>((j * n + power_bits + form.len - 1) / form.len);
    ASSERT_EQ(fft_word_start_bit(j), start) << form << ", word " << j;
    ASSERT_EQ(fft_word_bits(j - 1), start - previous) << form << ", word " << j - 1;
    previous = start;
  }
}

TEST(WordBoundaries, AreExactWhenTheBitsPerWordAreARatio) {
  for (const std::uint32_t len : {32, 40, 48, 56}) {
    for (int exponent = 0; exponent <= 50; ++exponent)
      for (const std::uint32_t n : {600, 601, 630})
        expect_exact_boundaries({std::ldexp(1, exponent), n, -1, len});
    for (std::uint32_t n = 350; n < 400; ++n) expect_exact_boundaries({12345, n, 7, len, true});
  }
  expect_exact_boundaries({1, 6'545'000, -1, 327'680});
}

// 448 words of 20 bits make 8960. With n = 8960 - 49, k = 2^49 - 1 falls just short, so word j
// starts at bit 20j; k = 2^49 + 1 is just over and moves every start from word 1 on to 20j + 1.
TEST(WordBoundaries, AreExactWhenTheyMissAWholeBitByAHair) {
  for (const double k : {3.0, 12345.0, 0x1p25 + 1, 0x1p49 - 1, 0x1p49 + 1})
    for (const std::uint32_t n : {8960 - 49, 8960 - 25, 9001}) expect_exact_boundaries({k, n, 1, 448});
}

TEST(WordBoundaries, AreEvenOnlyWhenTheLengthDividesTheBits) {
  const struct {
    Form form;
    int small_bits;
    bool equal;
  } cases[] = {{{1, 640, -1, 40}, 16, true},           {{8, 637, -1, 40}, 16, true},
               {{1, 639, -1, 40}, 15, false},          {{3, 320, 1, 40, true}, 16, true},
               {{0x1p49 - 1, 591, -1, 40}, 15, false}, {{0x1p49 + 1, 591, -1, 40}, 16, false}};
  for (const auto& [form, small_bits, equal] : cases) {
    form.set_up();
    EXPECT_EQ(fft_small_word_bits(), small_bits) << form;
    EXPECT_EQ(fft_words_are_equal(), equal) << form;
  }
}

TEST(Weights, AreTheNearestDoubles) {
  const Form forms[] = {{1, 13, -1, 8},
                        {1, 20480, -1, 1024},
                        {4, 600, -1, 48},
                        {557, 70001, -2'796'201, 3584},
                        {99999, 30000, 12345, 3072, true},
                        {1, 521'499'997, 3, 7 << 22},
                        {3, 590'000'001, -5, 1 << 25}};
  for (const Form& form : forms) {
    form.set_up();
    const Quad bits = form.zero_padded ? 2 * Quad(form.n) : form.n + log2q(form.k);
    const Quad scale = 2 * Quad(form.zero_padded ? 1 : form.k) / form.len;
    // Runs down from the last word in at most about 4001 steps; j is signed so that the loop can
    // end below 0.
    for (std::int32_t j = form.len - 1; j >= 0; j -= form.len / 4001 + 1) {
      const Quad fraction = ceilq(j * bits / form.len) - j * bits / form.len;
      const Quad weight =
          exp2q(fraction) * (form.zero_padded ? 1 : powq(std::abs(form.c), Quad(j) / form.len));
      SCOPED_TRACE(testing::Message() << form << ", word " << j);
      ASSERT_NEAR(double(fft_word_fraction(j)) / double(kFixedOne), double(fraction), 2e-16);
      // Equality is meant: the weight must be the quad value rounded once, and so must the scaled
      // inverse, which two rounded factors would not always give.
      ASSERT_EQ(fft_word_weight(j), double(weight));
      ASSERT_EQ(fft_word_weight_exact(j), double(weight));
      ASSERT_EQ(fft_word_inverse_weight(j), double(1 / weight));
      ASSERT_EQ(fft_word_weights(j).scaled_inverse, double(scale / weight));
    }
  }
}

}  // namespace
}  // namespace vok::test
