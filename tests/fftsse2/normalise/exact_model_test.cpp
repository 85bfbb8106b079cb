// Whole tests of numbers whose k is as long as a short transform allows, step by step beside an exact model:
// GMP forms each product from the digits, so that a digit out of its range or an output too far from its
// true value shows at the squaring where it first happens.
#include <cmath>
#include <vector>

#include "fftcore/cpu.h"
#include "fftcore/layout.h"
#include "fftcore/setup_state.h"
#include "fftcore/weights.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

constexpr double kRoundoffLimit = 0.40;

std::vector<double> outputs;
fft_procedure normaliser;
/// Sees the outputs of the inverse transform on their way to the normaliser.
void record_outputs() {
  outputs.assign(fft_dest, fft_dest + fft_number_data_size(fft_length) / sizeof(double));
  normaliser();
}

/// The digits of x, which must be whole.
std::vector<mpz_class> digits_of(const double* x) {
  std::vector<mpz_class> digits(fft_length);
  for (std::uint32_t j = 0; j < digits.size(); ++j) {
    const double digit = fft_word_at(x, fft_word_offset(fft_length, j)) * fft_word_inverse_weight(j);
    EXPECT_LT(std::fabs(digit - std::nearbyint(digit)), 0.01) << "word " << j;
    digits[j] = std::nearbyint(digit);
  }
  return digits;
}

/// k times the square of the digits, as the normaliser should see it: a wrapped product comes in times -c,
/// and divided by k 2^n, which the factor k and the start bits make whole.
std::vector<mpz_class> exact_square(const std::vector<mpz_class>& digits, const Number& number) {
  const std::uint32_t len = digits.size();
  std::vector<mpz_class> square(len);
  for (std::uint32_t i = 0; i < len; ++i)
    for (std::uint32_t j = 0; j < len; ++j) {
      const std::uint32_t m = (i + j) % len;
      const long shift = fft_word_start_bit(i) + fft_word_start_bit(j) - fft_word_start_bit(m);
      const mpz_class product = digits[i] * digits[j];
      square[m] += i + j < len ? mpz_class(number.k) * (product << shift)
                               : mpz_class(-number.c) * (product << (shift - number.n));
    }
  return square;
}

/// The largest distance of the recorded outputs from the exact square.
double distance_from(const std::vector<mpz_class>& square) {
  double largest = 0;
  for (std::uint32_t m = 0; m < square.size(); ++m) {
    const std::uint32_t place = fft_word_offset(fft_length, m) / sizeof(double);
    const double output = outputs[place % 4 == 1 || place % 4 == 2 ? place ^ 3 : place];
    const mpz_class gap = mpz_class(output * fft_word_weights(m).scaled_inverse * 0x1p20) - (square[m] << 20);
    largest = std::max(largest, std::fabs(gap.get_d()) * 0x1p-20);
  }
  return largest;
}

/// How far the digits reach beyond a balanced digit of their words, as a factor.
double outgrowth_of(const std::vector<mpz_class>& digits) {
  double largest = 0;
  for (std::uint32_t j = 0; j < digits.size(); ++j)
    largest = std::max(largest, std::fabs(digits[j].get_d()) / std::ldexp(1, fft_word_bits(j) - 1));
  return largest;
}

struct Model {
  const char* name;
  Number number;
};
std::ostream& operator<<(std::ostream& out, const Model& model) { return out << model.number; }

// Numbers that went wrong at 48, 64 and 80 words, the last with a first section of two lines.
constexpr Model kModels[] = {
    {"Length48", {28013217, 2, 419, -1}},
    {"Length64", {60404041, 2, 608, -1}},
    {"Length80", {56031021, 2, 755, -1}},
};

class Sse2ExactModel : public testing::TestWithParam<Model> {};

TEST_P(Sse2ExactModel, KeepsDigitsInRangeAndOutputsNearTheExactSquare) {
  const Number& number = GetParam().number;
  const FftSetup setup(CPU_SSE | CPU_SSE2, number);
  ASSERT_FALSE(fft_zero_padded || fft_generic || fft_current_entry->two_pass());
  fft_set_mul_by_const(3);
  const mpz_class exponent = setup.modulus() - 1;
  const auto bits = static_cast<std::uint32_t>(bit_count(exponent));
  mpz_class expected = 3;
  const fft_number x = setup.make(expected);

  for (std::uint32_t bit = 1; bit < bits; ++bit) {
    const std::vector<mpz_class> digits = digits_of(x);
    // Word 0 of a number as small as 3 holds it whole, and the top words take a remainder by k.
    ASSERT_LE(outgrowth_of(digits), 2) << "the digits before squaring " << bit << " of " << fft_length_text();
    const bool times_three = mpz_tstbit(exponent.get_mpz_t(), bits - 1 - bit);
    fft_norm_variant = times_three ? FFT_NORM_MULCONST : 0;
    normaliser = fft_norm_routines[fft_norm_variant];
    fft_normalise_routine = record_outputs;
    fft_dest = x;
    fft_slot_square();

    ASSERT_LT(distance_from(exact_square(digits, number)), kRoundoffLimit) << "squaring " << bit;
    expected = setup.reduce(expected * expected * (times_three ? 3 : 1));
    const mpz_class off = setup.value_of(x) - expected;
    ASSERT_EQ(off, 0) << "squaring " << bit;
  }
}

INSTANTIATE_TEST_SUITE_P(, Sse2ExactModel, testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vok::test
