// The division by k of the carry out of the top word, which must be exact for every carry a product has.
#include <cmath>

#include "fftcore/weights.h"
#include "fftsse2/normalise/chain_joins.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

struct TopCarry {
  const char* entry;
  Number number;
  double carry;  ///< out of the top word
};
std::ostream& operator<<(std::ostream& out, const TopCarry& top) {
  return out << top.number << " on " << top.entry << ", carry " << top.carry;
}

// The first two are carries seen in tests of these numbers, whose quotient times the high half of k has 54
// bits.
constexpr TopCarry kTopCarries[] = {
    {"fft_sse2_minus_64", {60404041, 2, 608, -1}, -1342102188292},
    {"fft_sse2_minus_64", {70677133, 2, 606, -1}, 714212701618},
    {"fft_sse2_plus_64", {69792153, 2, 598, 1}, -0x1.fp41},
    {"fft_sse2_minus_256", {0x1p44 + 12345, 2, 4000, -1}, 0x1.8p45},
    {"fft_sse2_minus_1024", {0x1p48 + 77777, 2, 18000, -1}, -0x1.3p47},
    {"fft_sse2_minus_10240_p8_l8", {0x1p40 + 999, 2, 180000, -1}, 0x1.1p49},
    {"fft_sse2_minus_64", {3, 2, 1000, -1}, 0x1.fp49},
};

class Sse2TopCarry : public testing::TestWithParam<TopCarry> {};

TEST_P(Sse2TopCarry, LeavesTheExactRemainderInTheTopWords) {
  const TopCarry& top = GetParam();
  const fft_table_entry& entry = entry_named(top.entry);
  const FftSetup setup(entry, top.number);
  const fft_number x = setup.make(0);
  const int words = entry.two_pass() ? 2 : 3;
  const double biased_quotient =
      entry.two_pass()
          ? sse2::split_top_carry<2>(sse2::kBias + top.carry, x, fft_wrap_constants.fft_high_word_offsets)
          : sse2::split_top_carry<3>(sse2::kBias + top.carry, x, fft_wrap_constants.fft_high_word_offsets);

  // carry * 2^E = q * k * 2^n + the digits left in the top words, each at its start bit.
  const auto len = static_cast<std::uint32_t>(fft_length);
  mpz_class left = 0;
  for (int i = 0; i < words; ++i) {
    const std::uint32_t j = len - 1 - i;
    const double digit =
        fft_word_at(x, fft_wrap_constants.fft_high_word_offsets[i]) * fft_word_inverse_weight(j);
    ASSERT_LT(std::fabs(digit - std::nearbyint(digit)), 0.01) << "word " << j;
    left += mpz_class(std::nearbyint(digit)) << fft_word_start_bit(j);
  }
  const mpz_class quotient(biased_quotient - sse2::kBias),
      k_times_2_to_n = top.number.k * power_of_two(top.number.n);
  const mpz_class total = mpz_class(top.carry) << fft_word_start_bit(len);
  const mpz_class wrong = (total - quotient * k_times_2_to_n - left) >> fft_word_start_bit(len - words);
  EXPECT_EQ(wrong, 0) << "units of the lowest of the top words";
  EXPECT_LE(abs(left), k_times_2_to_n);
}

INSTANTIATE_TEST_SUITE_P(, Sse2TopCarry, testing::ValuesIn(kTopCarries));

}  // namespace
}  // namespace vok::test
