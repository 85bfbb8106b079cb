/*
 * Checks the x87 transforms against arithmetic that does not use them. The tests cover products at
 * each length, the block counts of the plans, the value in each pair against a direct sum at its
 * root of unity, and the precision setting of the floating-point unit. For the roots, one helper
 * turns a position into a frequency, a second lists the root of each pair, and a third compares a
 * sparse number's transform with the sums.
 */
#include <gtest/gtest.h>

#include <bit>
#include <complex>
#include <numbers>
#include <random>

#include "fftx87/plan.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

// The lower bound is excluded and the upper one included, so the short and long suites share no
// length: 262144 is short.
std::vector<Entries> x87_lengths(std::uint32_t above, std::uint32_t up_to) {
  const auto in_range = [=](const fft_table_entry& entry) {
    return above < entry.fft_len && entry.fft_len <= up_to;
  };
  std::vector<Entries> groups = lengths_of(fft_table_x87_minus, in_range);
  for (const Entries& group : lengths_of(fft_table_x87_plus, in_range)) groups.push_back(group);
  return groups;
}

constexpr std::uint32_t kLongestShort = 1 << 18;

using X87Length = testing::TestWithParam<Entries>;
TEST_P(X87Length, MultipliesThroughAllFourSlots) { EXPECT_TRUE(check_entries(GetParam())); }
INSTANTIATE_TEST_SUITE_P(Short, X87Length, testing::ValuesIn(x87_lengths(0, kLongestShort)), length_name);
INSTANTIATE_TEST_SUITE_P(Long, X87Length, testing::ValuesIn(x87_lengths(kLongestShort, ~0u)), length_name);

TEST(X87Transform, ThePlansHaveTheBlocksThatTheEntriesCount) {
  // Below 80 doubles, a minus entry counts only its innermost level.
  for (const Entries& variants : x87_lengths(64, 4096)) {
    // The plan is built from length and sign alone, so one variant stands for all of its length.
    const fft_table_entry& entry = *variants.front();
    const std::int64_t counts[] = {entry.r14, entry.loop_count_r15, entry.loop_count_r16,
                                   entry.loop_count_r17, entry.entry_tail_word};
    const x87::Plan plan = x87::plan(entry.fft_len / 2, entry.sign);
    for (const x87::Level level : plan.levels().subspan(1)) {
      // With 48 elements and blocks of 16, a plus entry counts 48 / 16 = 3 and a minus entry (48 -
      // 1) / 16 = 2. With 40 elements, a minus entry also counts 2, and the half block is left
      // over.
      const int block = level.stride * (level.complex == x87::ComplexKernel::radix2 ? 2 : 4);
      // The real unit takes one block, or half of one after radix 5 or 7.
      EXPECT_EQ((plan.elements - (entry.sign == fft_sign::minus)) / block, counts[level.table()])
          << entry_name(entry) << ", stride " << level.stride;
    }
  }
}

/// Position p = q * 2^t + r of `size` = odd * 2^t positions has the frequency reversed(r) * odd + q.
std::int64_t frequency_at(std::uint32_t position, std::uint32_t size) {
  // For size 12 = 3 * 4, position 5 has q = 1 and r = 1. Reversed in two bits r is 2, so the
  // frequency is 2 * 3 + 1 = 7.
  const int t = std::countr_zero(size);
  std::int64_t reversed = 0;
  for (int bit = 0; bit < t; ++bit) reversed = 2 * reversed + (position >> bit & 1);
  return reversed * (size >> t) + (position >> t);
}

/// The root that each pair belongs to, in units of a turn / (2 len). Of two conjugate roots only one appears.
std::vector<std::int64_t> roots_by_pair(std::uint32_t len, fft_sign sign) {
  std::vector<std::int64_t> roots;
  if (sign == fft_sign::plus) {
    // These roots are 1 modulo 4 and their conjugates, 2 len less the root, are 3 modulo 4, so no
    // two of them are conjugate.
    for (std::uint32_t p = 0; p < len / 2; ++p) roots.push_back(4 * frequency_at(p, len / 2) + 1);
    return roots;
  }
  const int t = std::countr_zero(len);
  roots.push_back(0);
  // Positions 0 and 1 are the real roots 1 and -1, which share the first pair. Where q is 0, a
  // position whose top bits are 11 is the conjugate of one with 10: for length 16, positions 2 and
  // 3 have frequencies 4 and 12. For other q the conjugates lie at odd - q, so half of the range
  // is enough.
  for (std::uint32_t p = 2; p >> t <= (len >> t) / 2; ++p)
    if (p >> t != 0 || p >> (std::bit_width(p) - 2) != 3) roots.push_back(2 * frequency_at(p, len));
  return roots;
}

/// A few words are enough to tell every root from every other, and keep the direct sums short.
testing::AssertionResult evaluates_at_the_roots(const fft_table_entry& entry) {
  const FftSetup setup(entry);
  const std::uint32_t len = entry.fft_len;
  const fft_number x = setup.make(0), transformed = setup.make(0);
  std::mt19937 random(len);
  std::vector<std::uint32_t> places = {1, len / 2, len - 1};
  while (places.size() < 12) places.push_back(random() % len);
  // A place may be drawn twice, so the word is added to, just as the sum below counts that place
  // twice.
  for (const std::uint32_t i : places) fft_word_at(x, fft_word_offset(len, i)) += 1;
  fft_forward(x, transformed);

  const auto value_at = [&](std::int64_t root) {
    std::complex<double> sum;
    // Taking the 64-bit product modulo a full turn, 2 len, keeps the angle small and thus exact
    // enough for the bound.
    for (const std::uint32_t i : places)
      sum += std::polar(1.0, std::numbers::pi * (root * i % (2 * len)) / len);
    return sum;
  };
  const std::vector<std::int64_t> roots = roots_by_pair(len, entry.sign);
  for (std::uint32_t pair = 0; pair < len / 2; ++pair) {
    std::complex<double> expected = value_at(roots.at(pair));
    // Only a minus length has root 0. Its pair holds two real values, at 1 and, in the imaginary
    // place, at -1.
    if (roots[pair] == 0) expected.imag(value_at(len).real());
    const double* actual = &fft_word_at(transformed, fft_word_offset(len, pair));
    // The negated form makes a NaN fail as well.
    if (!(std::abs(std::complex(actual[0], actual[1]) - expected) < 1e-12))
      return testing::AssertionFailure() << entry_name(entry) << ": pair " << pair << " is not " << expected;
  }
  return testing::AssertionSuccess();
}

TEST(X87Transform, EachPairHoldsTheValueAtItsRootOfUnity) {
  for (const Entries& variants : x87_lengths(0, 32768))
    EXPECT_TRUE(evaluates_at_the_roots(*variants.front()));
  // Rows of 2048 doubles, with pass 1 in place and through the scratch area.
  for (const char* name : {"fft_x87_plus_98304_p10_l2", "fft_x87_minus_163840_p10_l2",
                           "fft_x87_minus_327680_p10_l2", "fft_x87_plus_524288_p10_l2"})
    EXPECT_TRUE(evaluates_at_the_roots(entry_named(name)));
}

TEST(LongX87Transform, EachPairOfTheLongestRowsHoldsTheValueAtItsRootOfUnity) {
  for (const char* name : {"fft_x87_minus_1310720_p12_l2", "fft_x87_plus_1572864_p12_l2"})
    EXPECT_TRUE(evaluates_at_the_roots(entry_named(name)));
}

/// Windows starts a thread so.
class DoublePrecisionUnit {
 public:
  DoublePrecisionUnit() { set(kControlWord); }
  ~DoublePrecisionUnit() { set(outer_); }
  // The whole word is compared, so a change of rounding or exception masks shows as well as one of
  // precision.
  static bool is_in_force() { return get() == kControlWord; }

 private:
  static constexpr std::uint16_t kControlWord = 0x027F;
  static void set(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }
  static std::uint16_t get() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
  }
  // This initialiser runs before the constructor's body, so it saves the caller's word and not the
  // one set there.
  std::uint16_t outer_ = get();
};

TEST(X87Transform, SetsItsOwnPrecisionAndRestoresTheCallers) {
  for (const char* name : {"fft_x87_minus_96", "fft_x87_plus_6144_p8_l4"}) {
    const FftSetup setup(entry_named(name), Kind{.k = 3});
    // Made after the setup, the unit is in force for both checks, and a routine that left its own
    // precision behind would show in the last line.
    const DoublePrecisionUnit unit;
    EXPECT_TRUE(setup.check_chain());
    EXPECT_TRUE(setup.check_sums_and_copies());
    EXPECT_TRUE(unit.is_in_force());
  }
}

}  // namespace
}  // namespace vok::test
