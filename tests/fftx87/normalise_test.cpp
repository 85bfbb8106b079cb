/*
 * Runs squarings, sums, copies and add-ins on x87 transforms and compares the results with exact
 * arithmetic. The parameterised tests pair a number's form with a table entry from each storage
 * layout; the plain tests below them set up chosen words or chosen numbers. An FftSetup comes
 * first in each test body, because it puts the transform in place through globals such as
 * fft_length and fft_norm_variant, which the code after it reads or sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "fftcore/cpu.h"
#include "fftcore/weights.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

/// One entry for each way in which a normaliser meets its words.
struct Storage {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
  // must be unique within its suite.
  const char* name;
  const char* minus;
  const char* plus;
};

constexpr Storage kStorages[] = {
    {"shortest", "fft_x87_minus_32", "fft_x87_plus_32"},
    {"one_pass", "fft_x87_minus_640", "fft_x87_plus_768"},
    {"four_lines", "fft_x87_minus_5120_p8_l4", "fft_x87_plus_6144_p8_l4"},
    {"two_lines", "fft_x87_minus_65536_p8_l2", "fft_x87_plus_65536_p8_l2"},
};
constexpr Storage kLongStorages[] = {
    {"scratch", "fft_x87_minus_163840_p10_l2", "fft_x87_plus_196608_p10_l2"},
    {"scratch_with_gaps", "fft_x87_minus_262144_p10_l2_pf", "fft_x87_plus_262144_p10_l2_pf"},
};

class X87Storage : public testing::TestWithParam<Storage> {
 protected:
  // The sign of c matters only to a wrapped number: a zero-padded one with c = 2796199 still takes
  // the minus entry, as does a generic one with c = 1.
  static const fft_table_entry& entry_for(const Kind& kind) {
    return entry_named(kind.form == Form::wrapped && kind.c > 0 ? GetParam().plus : GetParam().minus);
  }

  /// Every normalisation mode, with the post-FFT flag off and on.
  void expect_right_squares(const Kind& kind) {
    const FftSetup setup(entry_for(kind), kind);
    ASSERT_EQ(fft_rational, kind.rational);
    zero_pad_modes_.insert(fft_wrap_constants.fft_zero_pad_mode);
    // fft_length is that of the setup just built: 5120 words get 24 squarings, 65536 get 4, which
    // keeps the long transforms affordable.
    const int squarings = fft_length < 10000 ? 24 : 4;
    EXPECT_TRUE(setup.check_chain({.squarings = squarings}));
    if (kind.form != Form::generic) {
      // Another seed and one more squaring, so that this chain does not merely repeat the digits
      // of the first.
      EXPECT_TRUE(setup.check_chain({.squarings = squarings + 1, .post_fft = true, .seed = 2}));
    }
  }

  // GoogleTest builds a new fixture for each test, so this gathers the modes of one test on one
  // storage only.
  std::set<int> zero_pad_modes_;
};

TEST_P(X87Storage, WrapsTheTopCarry) {
  for (const Kind& kind :
       {Kind{.c = -1}, Kind{.c = 1}, Kind{.c = -1, .rational = true}, Kind{.k = 4, .c = -1, .rational = true},
        Kind{.k = 6, .c = 1}, Kind{.k = 1001, .c = -3}, Kind{.c = 101}})
    expect_right_squares(kind);
}

TEST_P(X87Storage, LeavesTheRemainderByKInAsManyTopWordsAsKSpans) {
  expect_right_squares({.k = 70001, .c = 1});
  if (!entry_named(GetParam().minus).two_pass()) expect_right_squares({.k = 0x1p24 + 12345, .c = -1});
}

TEST_P(X87Storage, FoldsAZeroPaddedProduct) {
  // Only the last k exceeds 2^40, at about 2^49.4, and so it alone asks for spare bits.
  for (const double k : {12345.0, 0x1p33 + 1, 750599937895081.0}) {
    for (const bool rational : {false, true}) {
      const Kind kind{.form = Form::zero_padded,
                      .k = k,
                      .c = rational ? -1 : 2796199,
                      .rational = rational,
                      .spare_bits = k > 0x1p40 ? 2.0 : 0.0};
      expect_right_squares(kind);
    }
  }
  // The three sizes of k must between them reach all three modes; a change in how a mode is chosen
  // fails here even if the squares stay right.
  EXPECT_EQ(zero_pad_modes_, (std::set{1, 2, 3}));
}

// Careful squaring transforms a number into another and multiplies by it; plain squaring never does.
TEST_P(X87Storage, SquaresAZeroPaddedNumberCarefully) {
  const Kind kind{.form = Form::zero_padded, .k = 0x1p33 + 1, .c = -2796199};
  EXPECT_TRUE(FftSetup(entry_for(kind), kind).check_chain({.squarings = 4, .careful = true}));
}

TEST_P(X87Storage, KeepsTheQuotientOfAGenericReduction) {
  for (const bool rational : {false, true})
    expect_right_squares({.form = Form::generic, .k = 2, .c = 1, .rational = rational});
}

TEST_P(X87Storage, AddsTheAddInToAnyWord) {
  const FftSetup setup(entry_named(GetParam().minus), Kind{.k = 3});
  const auto len = static_cast<std::uint32_t>(fft_length);
  // The first word, one just past the middle and one near the end: 0, 21 and 29 of 32.
  for (const std::uint32_t word : {0u, len / 2 + 5, len - 3})
    EXPECT_TRUE(setup.check_chain({.squarings = 3, .post_fft = true, .addin = -2, .addin_word = word}));
}

TEST_P(X87Storage, AddsSubtractsAndCopies) {
  for (const Kind& kind : {Kind{.k = 13, .c = 5}, Kind{.form = Form::zero_padded, .k = 0x1p30 + 1, .c = -7}})
    EXPECT_TRUE(FftSetup(entry_for(kind), kind).check_sums_and_copies());
}

std::string storage_name(const testing::TestParamInfo<Storage>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Short, X87Storage, testing::ValuesIn(kStorages), storage_name);
INSTANTIATE_TEST_SUITE_P(Long, X87Storage, testing::ValuesIn(kLongStorages), storage_name);

/// Multiplies 1 by a number whose only word is `word` * weight, and which need not be a whole number.
void multiply_by_word(const FftSetup& setup, std::uint32_t i, double word) {
  const fft_number x = setup.make(1), y = setup.make(0);
  // Stored with its weight, the word counts as `word` itself after normalising, so a fraction such
  // as 5.25 survives to the rounding as an error of 0.25.
  fft_word_at(y, fft_word_offset(fft_length, i)) = word * fft_word_weight(i);
  fft_forward(y, y);
  fft_forward(x, x);
  fft_multiply_transformed(y, x, x);
}

TEST(X87Normalise, ReportsARoundOffErrorOrANanInEitherLane) {
  for (const char* name : {"fft_x87_minus_64", "fft_x87_minus_5120_p8_l4"}) {
    for (const Kind& kind : {Kind{}, Kind{.rational = true}, Kind{.form = Form::zero_padded}}) {
      // The unary plus applies the promotion that | applies to its operands, so that both elements
      // of the braced list have one type.
      for (const int variant : {+FFT_NORM_ERRCHK, FFT_NORM_ERRCHK | FFT_NORM_MULCONST}) {
        // A setup for each variant: the 0.375 left by one would otherwise hide the 0.25 expected
        // first in the next.
        const FftSetup setup(entry_named(name), kind);
        SCOPED_TRACE(std::string(name) + ", " + fft_length_text() + ", variant " + std::to_string(variant));
        fft_norm_variant = variant;
        multiply_by_word(setup, 9, 5.25);
        EXPECT_NEAR(fft_max_roundoff, 0.25, 1e-6);
        multiply_by_word(setup, fft_length / 2 + 1, -0.375);
        // This product is only 0.125 from a whole number, so the 0.375 that still stands shows
        // that the maximum is kept across multiplications.
        multiply_by_word(setup, 9, 5.125);
        EXPECT_NEAR(fft_max_roundoff, 0.375, 1e-6);
        EXPECT_EQ(fft_error_flags, 0);
        // The NaN goes last, since the flag it raises would spoil the check for zero flags above.
        multiply_by_word(setup, 9, NAN);
        EXPECT_EQ(fft_error_flags, FFT_ERR_ILLEGAL_SUM);
      }
    }
  }
}

// Each would nearly fill a transform that wraps around, if |c| cost no more than it does when it is small.
TEST(X87Normalise, StaysExactWhereTheWeightsOfALargeCMagnifyTheRoundOff) {
  for (const Number& number :
       {Number{1, 2, 704, 60821}, {1, 2, 502, -22643}, {1, 2, 2954, -28059}, {1, 2, 4307, -12947}})
    EXPECT_TRUE(FftSetup(0, number).check_chain({.squarings = 200}));
}

// k has a third piece here, which joins a row's carry two words up.
TEST(X87Normalise, CarriesFromRowToRowWithAThreeWordK) {
  for (const std::uint32_t n : {60000u, 60001u, 64512u}) {
    const FftSetup setup(0, {0x1p45 + 12345, 2, n, 1});
    // Guards the premise: if another transform were selected for these exponents, the chain could
    // pass without a carry between rows.
    ASSERT_TRUE(fft_zero_padded && fft_current_entry->two_pass());
    EXPECT_TRUE(setup.check_chain());
  }
}

// Random digits bring such a carry only in the longest transforms; large positive ones bring it here.
TEST(X87Normalise, KeepsARowCarryThatIsTooLargeForADouble) {
  // 2^17 words are half of the 262144 in the transform, which leaves the upper half for the
  // product.
  constexpr std::uint32_t kWordBits = 16, kWords = 1 << 17;
  const FftSetup setup(entry_named("fft_x87_minus_262144_p10_l2"), {5, 2, kWordBits * kWords, 2796199},
                       Form::zero_padded);
  const fft_number x = setup.make(0);
  // Words run from 32767 down to 31767 and start again, all positive and close to 2^15, so that
  // their products add up instead of cancelling.
  for (std::uint32_t i = 0; i < kWords; ++i)
    fft_word_at(x, fft_word_offset(fft_length, i)) = 32767 - i % 1001;
  // Read before squaring, which overwrites x in place.
  const mpz_class value = setup.value_of(x);
  fft_set_mul_by_const(3);
  fft_norm_variant = FFT_NORM_MULCONST;
  fft_square(x);
  EXPECT_TRUE(setup.value_of(x) == setup.reduce(3 * value * value));
}

}  // namespace
}  // namespace vok::test
