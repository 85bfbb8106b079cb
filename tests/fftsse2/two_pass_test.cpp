// The forward transform of a two-pass routine, end to end, against a direct DFT of all its words. The columns
// and the rows are held apart elsewhere; this holds what joins them: which column frequency each row gets,
// with which twist, and where its values end up.
//
// With 4R words to a column and M columns, word n = j M + c lies in column c, and frequency k1 + 4R k2 of the
// number is frequency k2 of the row transform of the values that the columns have at their frequency k1.
#include "fftsse2/direct_sums.h"
#include "fftsse2/narrow_member.h"

namespace vok::test {
namespace {

using namespace sse2;

constexpr double kTolerance = 1e-8;

/// Slot 0 from a number of random words into another one.
class TransformedWords {
 public:
  explicit TransformedWords(const fft_table_entry& entry)
      : member_(member_of(entry)), setup_(entry), words_(entry.fft_len) {
    fft_operand1 = fft_alloc_number();
    fft_dest = fft_alloc_number();
    for (std::uint32_t i = 0; i < entry.fft_len; ++i)
      words_[i] = fft_word_at(fft_operand1, fft_word_offset(entry.fft_len, i)) = random_word();
    entry.routine->fft_only();
  }

  const Sequence& words() const { return words_; }
  int rows() const { return member_.rows; }
  /// Of a row, and so the length of its transforms.
  int columns() const { return member_.length() / member_.rows / 4; }

  /// Double `index` of a row of the result, not counting the pads.
  double at(int row, int index) const {
    return fft_dest[8 * (row * member_.row_stride() + padded(index / 8)) + index % 8];
  }
  /// Value i of the two that a row holds at each place, which pass 2 leaves in digit-reversed order.
  Value value(int row, int strand, int i) const {
    return {at(row, 4 * i + strand), at(row, 4 * i + strand + 2)};
  }

 private:
  const Member& member_;
  const FftSetup setup_;
  Sequence words_;
};

/// Row 0 is the real transform of frequencies 0, R, 2R, ...: those of the columns' two real terms and their
/// first complex one. The first half of its order lies in the even lines, and the second in the odd ones.
testing::AssertionResult holds_the_real_row(const TransformedWords& x, const DirectDft& dft) {
  const int half = x.columns() / 4;
  const auto stored = [&](int index) {
    const int line = index / 8;
    return x.at(0, 8 * (line % half * 2 + line / half) + index % 8);
  };
  const std::size_t length = x.words().size();
  if (std::abs(stored(0) - dft[0].real()) > kTolerance ||
      std::abs(stored(1) - dft[length / 2].real()) > kTolerance)
    return testing::AssertionFailure() << "the real terms are wrong";
  for (const auto [k, re, im] : real_spectrum_terms(4 * x.columns()))
    if (!(std::abs(Value(stored(re), stored(im)) - dft[k * x.rows()]) < kTolerance))
      return testing::AssertionFailure() << "frequency " << k * x.rows() << " of row 0";
  return testing::AssertionSuccess();
}

TEST(Sse2TwoPass, AMinusTransformLeavesTheHalfSpectrumOfItsWords) {
  const TransformedWords x(entry_named("fft_sse2_minus_10240_p8_l8"));
  const DirectDft dft(x.words());
  ASSERT_TRUE(holds_the_real_row(x, dft));
  // Column places 2 and 3 fill row 1, and so on; place 1 belongs to row 0.
  const std::vector<int> column_frequencies = complex_frequencies(4 * x.rows());
  for (int place = 2; place < 2 * x.rows(); ++place) {
    const int row = place / 2, strand = place % 2, k1 = column_frequencies[place - 1];
    for (int i = 0; i < x.columns(); ++i) {
      const int k = k1 + 4 * x.rows() * digit_reversed(i, x.columns());
      ASSERT_LT(std::abs(x.value(row, strand, i) - dft[k]), kTolerance)
          << "row " << row << ", frequency " << k;
    }
  }
}

TEST(Sse2TwoPass, APlusTransformLeavesTheSpectrumOfItsFoldedWords) {
  const TransformedWords x(entry_named("fft_sse2_plus_12288_p8_l8"));
  const std::size_t cells = x.words().size() / 2;
  Sequence folded(cells);
  for (std::size_t j = 0; j < cells; ++j) folded[j] = {x.words()[j].real(), x.words()[j + cells].real()};
  const DirectDft dft(folded, 0.25);
  for (int place = 0; place < 2 * x.rows(); ++place) {
    const int row = place / 2, strand = place % 2, k1 = digit_reversed(place, 2 * x.rows());
    for (int i = 0; i < x.columns(); ++i) {
      const int k = k1 + 2 * x.rows() * digit_reversed(i, x.columns());
      ASSERT_LT(std::abs(x.value(row, strand, i) - dft[k]), kTolerance)
          << "row " << row << ", frequency " << k;
    }
  }
}

}  // namespace
}  // namespace vok::test
