// The forward transform of every one-pass routine against a direct DFT. A product alone would not notice
// twiddles or an order that are wrong in the same way in both directions.
#include "fftsse2/direct_sums.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

constexpr double kTolerance = 1e-8;

/// Transforms random words into another number, and returns them.
Sequence transform_random_words(const fft_table_entry& entry) {
  fft_operand1 = fft_alloc_number();
  fft_dest = fft_alloc_number();
  Sequence words(entry.fft_len);
  for (std::uint32_t i = 0; i < entry.fft_len; ++i)
    words[i] = fft_word_at(fft_operand1, fft_word_offset(entry.fft_len, i)) = random_word();
  entry.routine->fft_only();
  return words;
}

bool one_pass(const fft_table_entry& entry) { return !entry.two_pass(); }

class Sse2OnePassMinus : public testing::TestWithParam<Entries> {};
class Sse2OnePassPlus : public testing::TestWithParam<Entries> {};

TEST_P(Sse2OnePassMinus, StoresHalfOfTheRealSpectrum) {
  const fft_table_entry& entry = *GetParam()[0];
  const FftSetup setup(entry);
  const DirectDft dft(transform_random_words(entry));
  EXPECT_NEAR(fft_dest[0], dft[0].real(), kTolerance);
  EXPECT_NEAR(fft_dest[1], dft[entry.fft_len / 2].real(), kTolerance);
  const std::vector<Term> terms = real_spectrum_terms(entry.fft_len);
  ASSERT_EQ(terms.size(), entry.fft_len / 2 - 1);
  for (const auto [k, re, im] : terms)
    ASSERT_LT(std::abs(Value(fft_dest[re], fft_dest[im]) - dft[k]), kTolerance) << "frequency " << k;
}

TEST_P(Sse2OnePassPlus, StoresTheSpectrumOfTheFoldedWords) {
  const fft_table_entry& entry = *GetParam()[0];
  const FftSetup setup(entry);
  const Sequence words = transform_random_words(entry);
  const int cells = entry.fft_len / 2;
  Sequence folded(cells);
  for (int j = 0; j < cells; ++j) folded[j] = {words[j].real(), words[j + cells].real()};
  const DirectDft dft(folded, 0.25);
  for (int cell = 0; cell < cells; ++cell) {
    // The lane chooses between two butterflies, and so is the highest of the three low bits.
    const int k = digit_reversed((cell & ~7) | (cell & 1) << 2 | (cell >> 1 & 3), cells);
    const double* re = fft_dest + cell / 2 * 4 + cell % 2;
    ASSERT_LT(std::abs(Value(re[0], re[2]) - dft[k]), kTolerance) << "frequency " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(, Sse2OnePassMinus, testing::ValuesIn(lengths_of(fft_table_sse2_minus, one_pass)),
                         length_name);
INSTANTIATE_TEST_SUITE_P(, Sse2OnePassPlus, testing::ValuesIn(lengths_of(fft_table_sse2_plus, one_pass)),
                         length_name);

}  // namespace
}  // namespace vok::test
