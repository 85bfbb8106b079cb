// Setups on every kind of SSE2 layout, and a view of a number's words that needs no transform.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "fftcore/fft.h"
#include "fftcore/layout.h"
#include "fftcore/setup_state.h"
#include "fftcore/weights.h"
#include "support/gmp.h"

namespace vok::test {

struct Layout {
  const char* name;
  std::uint32_t len;
  int lines = 0;
  bool prefetchw = false;

  const fft_table_entry& entry(fft_table table = fft_table_sse2_minus) const {
    const auto found = std::ranges::find_if(table, [&](const fft_table_entry& e) {
      return e.fft_len == len && e.lines() == lines && e.needs_3dnow() == prefetchw;
    });
    if (found == table.end()) throw std::out_of_range(name);
    return *found;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Layout& layout) { return out << layout.name; }

inline constexpr Layout kLayouts[] = {
    {"Shortest", 32},
    {"TwoShortSections", 80},
    {"ThreeShortSections", 112},
    {"TwoSections", 160},
    {"ThreeLongestSections", 7168},
    {"RowsInTwoSections", 10240, 8},
    {"RowsInThreeSections", 14336, 8, true},
};
inline constexpr Layout kLongLayouts[] = {
    {"RowsOfEightChunks", 40960, 8},
    {"ScratchOfFourLines", 163840, 4, true},
    {"ScratchOfTwoLines", 196608, 2},
};

/// A modulus for any length, by the size of its words.
struct Form {
  double k;
  std::int32_t c;
  double word_bits;
  bool zero_padded = false;

  std::uint32_t n(std::uint32_t len) const {
    return static_cast<std::uint32_t>(zero_padded ? word_bits * len / 2 : word_bits * len - std::log2(k));
  }
};
inline std::ostream& operator<<(std::ostream& out, const Form& form) {
  return out << "k " << form.k << ", c " << form.c << ", " << form.word_bits << " bits a word"
             << (form.zero_padded ? ", zero-padded" : "");
}

using Digits = std::vector<std::int64_t>;

/// The sum of digits[i] * 2^(start of word first + i - start of word first). Zero-padded, the digits may go
/// on beyond the last word.
inline mpz_class value_of(std::span<const std::int64_t> digits, std::uint32_t first = 0) {
  if (digits.size() <= 64) {
    mpz_class value;
    for (auto i = static_cast<std::uint32_t>(digits.size()); i-- > 0;) {
      value <<= fft_word_bits(first + i);
      value += digits[i];
    }
    return value;
  }
  const auto half = static_cast<std::uint32_t>(digits.size() / 2);
  const mpz_class high = value_of(digits.subspan(half), first + half);
  return value_of(digits.first(half), first) +
         (high << (fft_word_start_bit(first + half) - fft_word_start_bit(first)));
}

class OnLayout : public testing::TestWithParam<Layout> {
 protected:
  ~OnLayout() override { fft_teardown(); }

  void set_up(const Form& form) {
    if (fft_setup_entry(GetParam().entry(), form.zero_padded, form.k, form.n(len), form.c) != 0)
      throw std::bad_alloc();
    modulus = kbnc(form.k, 2, form.n(len), form.c);
  }

  double& word(fft_number x, std::uint32_t i) const { return fft_word_at(x, fft_word_offset(len, i)); }

  /// A number full of a mark that its padding must keep.
  fft_number marked_number() const {
    const fft_number x = fft_alloc_number();
    std::fill_n(x, doubles(), kMark);
    return x;
  }

  /// Also checks that the words are whole, and the padding untouched.
  Digits digits_of(fft_number x) const {
    Digits digits(len);
    double error = 0;
    for (std::uint32_t i = 0; i < len; ++i) {
      const double digit = word(x, i) * fft_word_inverse_weight(i);
      digits[i] = std::llround(digit);
      error = std::max(error, std::abs(digit - std::round(digit)));
    }
    EXPECT_LT(error, 1e-3);
    EXPECT_EQ(std::count(x, x + doubles(), kMark), doubles() - len) << "the padding was written";
    return digits;
  }

  /// A digit may outgrow its word only where chains are joined, and then by little unless a long k is folded
  /// in.
  void expect_normalised(const Digits& digits) const {
    int outgrown = 0, far_outgrown = 0;
    for (std::uint32_t i = 0; i < len; ++i) {
      outgrown += std::abs(digits[i]) > 1 << (fft_word_bits(i) - 1);
      far_outgrown += std::abs(digits[i]) > 1 << (fft_word_bits(i) + 1);
    }
    EXPECT_LE(outgrown, GetParam().lines ? 5 * 8 * loop_count_r12 : 3 * 8 + 3);
    EXPECT_TRUE(far_outgrown == 0 || fft_wrap_constants.fft_zero_pad_mode == 3);
  }

  const std::uint32_t len = GetParam().len;
  mpz_class modulus;

 private:
  static constexpr double kMark = 1e300;
  std::ptrdiff_t doubles() const { return fft_number_data_size(len) / sizeof(double); }
};

}  // namespace vok::test
