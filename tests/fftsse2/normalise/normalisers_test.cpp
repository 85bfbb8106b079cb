// The normalisers alone. The tests play the inverse transform, and so can choose its outputs.
#include <cstring>
#include <numeric>
#include <random>

#include "fftsse2/normalise/layouts.h"
#include "fftsse2/normalise/two_pass.h"

namespace vok::test {
namespace {

// Feeds made-up transform outputs to the normalisers of the given layouts and checks the digits,
// the sum of outputs and the round-off they report against exact integer arithmetic. A test picks
// a form with set_up, draws coefficients with random_product and passes them to normalise, which
// weights and scales them into fft_dest and runs the routine of the asked mode, directly for
// one-pass layouts and group by group for two-pass ones. Meanwhile sum_ keeps an independent
// total, overwritten by the next call, so expect_sum_of_outputs must follow the call it is meant
// for.
constexpr Form kRational{1, -1, 17}, kIrrational{1, -1, 17.37}, kLargeKAndC{1021, -59, 14.61};
constexpr Form kForms[] = {
    kRational,
    kIrrational,
    kLargeKAndC,
    {8, -1, 16},
    {3, -1, 20, true},
    {1, 2001, 19.3, true},
    {0x1p30 + 3, -7, 19.7, true},
    {0x1p46 + 12345, 1, 14.4, true},  // k reaches the fourth word above 2^n
};

class Sse2Normaliser : public OnLayout {
 protected:
  /// Coefficients of the size that a product has. Zero-padded, the seven beyond the end stay below k^2.
  Digits random_product() {
    Digits product(len);
    // The arithmetic shift leaves 44 signed bits, so each coefficient lies in [-2^43, 2^43).
    for (std::int64_t& coefficient : product) coefficient = static_cast<std::int64_t>(random_()) >> 20;
    for (int i = 0; fft_zero_padded && i < 7; ++i) {
      // Dividing by the word's place value keeps the whole contribution below k^2. With k = 3 the
      // bound is 9 at start bit 0, and from start bit 5 on at most 9/32, which rounds to 0.
      const double bound = std::min(0x1p36, std::ldexp(fft_k * fft_k, -fft_word_start_bit(i)));
      product.push_back(std::llround(std::uniform_real_distribution(-bound, bound)(random_)));
    }
    return product;
  }

  /// Normalises the outputs that a transform has for this product, one of them off by `error`.
  fft_number normalise(const Digits& product, int variant, std::uint32_t wrong_word = 0, double error = 0) {
    fft_dest = marked_number();
    fft_normalise_routine = fft_norm_routines[variant];
    // The outputs are len / 2 times the product, and are also divided by k unless the form is
    // zero-padded.
    const double scale = len / (fft_zero_padded ? 2 : 2 * fft_k);
    sum_ = 0;
    for (std::uint32_t i = 0; i < len; ++i) {
      output(i) =
          (static_cast<double>(product[i]) + (i == wrong_word ? error : 0)) * fft_word_weight(i) * scale;
      sum_ += output(i);
    }
    sum_out_lanes = fft_pair{};
    zero_pad_products_ptr = zero_pad_products.data();
    for (std::uint32_t i = 0; len + i < product.size(); ++i) {
      // The products beyond the end are stored without the scale. Their scaled values go into the
      // low words on two-pass layouts, but only into the running sum on one-pass ones; sum_ counts
      // them either way.
      zero_pad_products[i] = static_cast<double>(product[len + i]) * fft_word_weight(i);
      (GetParam().lines ? output(i) : sum_out_lanes[0]) += zero_pad_products[i] * scale;
      sum_ += zero_pad_products[i] * scale;
    }
    GetParam().lines ? normalise_groups() : fft_normalise_routine();
    return fft_dest;
  }

  void expect_sum_of_outputs() const {
    // Multiplying by 2 / len undoes the transform's factor but leaves the 1 / k of forms without
    // zero-padding, so the tolerance shrinks by k too.
    EXPECT_NEAR(fft_header(fft_dest).sum_outputs, sum_ * 2 / len, 1e4 / (fft_zero_padded ? 1 : fft_k));
  }

 private:
  /// A one-pass transform leaves the middle two of every four doubles exchanged.
  double& output(std::uint32_t i) const {
    const std::uint32_t place = fft_word_offset(len, i) / sizeof(double);
    const bool exchanged = !GetParam().lines && (place % 4 == 1 || place % 4 == 2);
    // Flipping the two low bits swaps places 1 and 2 of a group of four: place 5 becomes 6, and 6
    // becomes 5.
    return fft_dest[exchanged ? place ^ 3 : place];
  }

  void normalise_groups() const {
    const int lines = GetParam().lines, per_chunk = 128 / lines;
    sse2::start_normalising();
    for (int group = 0; group < pass2_chunks_per_block * per_chunk; ++group) {
      double *const in_place = &word(fft_dest, group * lines), *const scratch = fft_table_ptrs.pass1_scratch;
      const auto move_rows = [&](bool back) {
        for (int row = 0; scratch && row < loop_count_r12; ++row) {
          // Rows lie end to end in the scratch area, with a gap of 16 doubles after every eight.
          // With 4 lines, row 9 starts at double 8 * 4 * 9 + 16 = 304. Without a scratch area
          // nothing moves and the group is normalised in place.
          double *home = &fft_word_at(in_place, row * pass2_block_stride),
                 *away = scratch + 8 * lines * row + row / 8 * 16;
          std::memcpy(back ? home : away, back ? away : home, 64 * lines);
        }
      };
      move_rows(false);
      sse2::normalise_group(scratch ? scratch : in_place,
                            fft_group_counter(group, pass2_chunks_per_block, per_chunk));
      move_rows(true);
    }
    sse2::sse2_twopass_final_carry();
    sse2::sse2_twopass_norm_exit();
  }

  // Default-seeded, so every test draws the same numbers on each run.
  std::mt19937_64 random_;
  long double sum_ = 0;
};

TEST_P(Sse2Normaliser, ReducesTheProductInEveryMode) {
  for (const Form& form : kForms) {
    set_up(form);
    fft_set_mul_by_const(3);
    const Digits product = random_product();
    // A zero-padded form is expected to yield k times the product, the others the product itself.
    const mpz_class expected = value_of(product) * (form.zero_padded ? form.k : 1);
    // The multiplying modes come first, so that what they leave behind would spoil the others.
    for (int variant : {3, 2, 1, 0}) {
      SCOPED_TRACE(testing::Message() << form << ", mode " << variant);
      const Digits digits = digits_of(normalise(product, variant));
      EXPECT_TRUE((value_of(digits) - expected * (variant & FFT_NORM_MULCONST ? 3 : 1)) % modulus == 0);
      expect_normalised(digits);
      expect_sum_of_outputs();
      if (!form.zero_padded) continue;
      // What remains from the middle word up, measured in units of that word, may not exceed k.
      EXPECT_TRUE(abs(value_of(std::span(digits).subspan(len / 2), len / 2)) <= form.k);
    }
  }
}

TEST_P(Sse2Normaliser, KeepsTheLowerHalfAndTheTopCarryForGenericReduction) {
  for (const Form& form : {kRational, kIrrational})
    for (int variant : {+FFT_NORM_GENERIC, FFT_NORM_GENERIC | FFT_NORM_ERRCHK}) {
      SCOPED_TRACE(testing::Message() << form << ", mode " << variant);
      set_up(form);
      const Digits product = random_product();
      // Adding half the modulus before the flooring shift rounds to the nearest quotient, also for
      // negative values. With n = 4, modulus 15 and whole = 40, it gives 47 >> 4 = 2.
      const mpz_class whole = value_of(product), top_carry = (whole + modulus / 2) >> fft_n;
      const Digits digits = digits_of(normalise(product, variant));
      // Both forms have k = 1 and c = -1, so the carry out of the top re-enters at word 0 with its
      // own sign. Only the lower half is compared, because the upper half must come out as zeros.
      EXPECT_TRUE((value_of(digits) - whole - top_carry) % power_of_two(fft_word_start_bit(len / 2)) == 0);
      EXPECT_EQ(std::count(digits.begin() + len / 2, digits.end(), 0), len / 2);
      expect_sum_of_outputs();
      EXPECT_TRUE((value_of(digits_of(normalise(product, 0))) - whole) % modulus == 0)
          << "the product after it";
    }
}

TEST_P(Sse2Normaliser, AddsTheAddInOnceAndKeepsItOutOfTheSum) {
  set_up(kLargeKAndC);
  fft_set_mul_by_const(3);
  const Digits product = random_product();
  for (std::uint32_t i : {0u, 1u, len / 4 + 2, len / 2 + 7, len - 1}) {
    SCOPED_TRACE(i);
    constexpr int kValue = -2'000'000'000;
    fft_set_addin(i, kValue);
    const mpz_class expected = 3 * (value_of(product) + kValue * power_of_two(fft_word_start_bit(i)));
    EXPECT_TRUE((value_of(digits_of(normalise(product, FFT_NORM_MULCONST))) - expected) % modulus == 0);
    // sum_ never includes the add-in, and the tolerance is only about 9.8 at k = 1021, so a leaked
    // add-in would show.
    expect_sum_of_outputs();
  }
}

TEST_P(Sse2Normaliser, MeasuresRoundOffOfEitherSignOnlyWhenAsked) {
  for (const Form& form : {kRational, kIrrational, Form{3, -1, 20, true}, Form{3, 1, 19.3, true}}) {
    set_up(form);
    fft_set_mul_by_const(3);
    const Digits product = random_product();
    for (int variant = 0; variant < (form.zero_padded ? 4 : 6); ++variant) {
      SCOPED_TRACE(testing::Message() << form << ", mode " << variant);
      // A word of each lane and each half.
      for (auto [wrong_word, error] : {std::pair{8u, 0.3}, {len - 1, -0.3}}) {
        // A start value between zero and the planted error tells a mode that measures, which must
        // raise it to 0.3, from one that must leave it alone.
        fft_max_roundoff = 0.125;
        fft_free_number(normalise(product, variant, wrong_word, error));
        EXPECT_NEAR(fft_max_roundoff, variant & FFT_NORM_ERRCHK ? 0.3 : 0.125, 0.01);
      }
    }
    fft_max_roundoff = 0.375;
    EXPECT_TRUE(std::isnan(fft_header(normalise(product, FFT_NORM_ERRCHK, len - 2, NAN)).sum_outputs));
    // Written as a negated comparison so that a NaN passes as well as a kept 0.375; only a small,
    // clean-looking value fails.
    EXPECT_FALSE(fft_max_roundoff < 0.01) << "an earlier error was forgotten";
  }
}

INSTANTIATE_TEST_SUITE_P(Short, Sse2Normaliser, testing::ValuesIn(kLayouts),
                         testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Long, Sse2Normaliser, testing::ValuesIn(kLongLayouts),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace vok::test
