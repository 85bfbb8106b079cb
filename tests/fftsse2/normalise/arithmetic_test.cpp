/*
 * Runs the add, subtract and copy routines on words written directly, and compares what comes back
 * with GMP integers. Random digits are weighted into a number whose padding is marked, a routine
 * is called through the global operand and destination pointers, and the digits are read back with
 * the padding checked. set_up must come first in each test, since word sizes, weights and the
 * modulus all depend on it.
 */
#include <random>
#include <set>

#include "fftsse2/normalise/layouts.h"

namespace vok::test {
namespace {

class Sse2Arithmetic : public OnLayout {
 protected:
  /// Digits as large as those of a sum of several numbers, so that every word carries.
  Digits random_digits() {
    Digits digits(len);
    // The signed shift leaves 4 bits more than the word has: for 17 bits the digits reach 2^20, 16
    // times a balanced digit's 2^16. Zero-padded, the words from len / 2 + 2 on stay zero.
    for (std::uint32_t i = 0; i < (fft_zero_padded ? len / 2 + 2 : len); ++i)
      digits[i] = static_cast<std::int64_t>(random_()) >> (60 - fft_word_bits(i));
    return digits;
  }

  fft_number number_of(const Digits& digits) const {
    const fft_number x = marked_number();
    for (std::uint32_t i = 0; i < len; ++i) word(x, i) = static_cast<double>(digits[i]) * fft_word_weight(i);
    return x;
  }

 private:
  // Seeded by default, so each test repeats the same digits on every run.
  std::mt19937_64 random_;
};

TEST_P(Sse2Arithmetic, AddsAndSubtractsInPlaceAndApart) {
  for (const Form& form : {Form{1, -1, 17}, {8, -1, 16}, {1021, -59, 14.61}, {0x1p30 + 3, 7, 19.7, true}}) {
    set_up(form);
    const Digits first = random_digits(), second = random_digits();
    // Subtraction gives the second operand minus the first, but the second result of ADDSUB is the
    // first minus the second.
    const mpz_class a = value_of(first), b = value_of(second);
    const struct {
      int routine;
      bool normalises;
      std::vector<mpz_class> results;
    } cases[] = {
        {FFT_ARITH_ADD, false, {a + b}},           {FFT_ARITH_ADD_NORM, true, {a + b}},
        {FFT_ARITH_SUB, false, {b - a}},           {FFT_ARITH_SUB_NORM, true, {b - a}},
        {FFT_ARITH_ADDSUB, false, {a + b, a - b}}, {FFT_ARITH_ADDSUB_NORM, true, {a + b, a - b}},
    };
    for (const auto& [routine, normalises, results] : cases)
      for (bool in_place : {false, true}) {
        SCOPED_TRACE(testing::Message() << form << ", routine " << routine << (in_place ? " in place" : ""));
        fft_operand1 = number_of(first);
        fft_operand2 = number_of(second);
        fft_dest = in_place ? fft_operand2 : marked_number();
        fft_dest2 = in_place ? fft_operand1 : marked_number();
        fft_arith_routines[routine]();
        for (std::size_t i = 0; i < results.size(); ++i) {
          const Digits digits = digits_of(i == 0 ? fft_dest : fft_dest2);
          // Congruence is enough, as a carry out of the top word may come back reduced by the
          // modulus.
          EXPECT_TRUE((value_of(digits) - results[i]) % modulus == 0);
          if (normalises) expect_normalised(digits);
        }
        // In place the four pointers name only two numbers; the set makes sure each is freed once.
        for (fft_number x : std::set{fft_operand1, fft_operand2, fft_dest, fft_dest2}) fft_free_number(x);
      }
  }
}

TEST_P(Sse2Arithmetic, CopiesWithExactlyTheLowWordsCleared) {
  set_up({1, -1, 17.37});
  const Digits digits = random_digits();
  const fft_number source = number_of(digits);
  // With 32 words the counts are 1, 5, 5, 11, 15 and 16.
  for (std::uint32_t count : {1u, 5u, len / 8 + 1, len / 4 + 3, len / 2 - 1, len / 2}) {
    Digits expected = digits;
    std::fill_n(expected.begin(), count, 0);
    const fft_number copy = marked_number();
    fft_copy(source, copy, count);
    EXPECT_TRUE(digits_of(copy) == expected) << count;
  }
}

INSTANTIATE_TEST_SUITE_P(Short, Sse2Arithmetic, testing::ValuesIn(kLayouts),
                         testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Long, Sse2Arithmetic, testing::ValuesIn(kLongLayouts),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace vok::test
