/*
 * Asks the selection which table entry it takes for a number on a given processor and compares the
 * answer as text. Most cases go through choice_text, which folds error, entry and padding into one
 * string, so a table row needs a single expected value. The last test goes the other way: it walks
 * the tables and asks for each entry on a processor that has just the features the entry needs.
 */
#include "fftcore/selection.h"

#include <gtest/gtest.h>

#include <set>

#include "fftcore/cpu.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

constexpr fft_processor kX87{.isa = fft_isa::x87};
constexpr fft_processor kSse2{.isa = fft_isa::sse2, .prefetch = true};

constexpr fft_processor sse2_with_cache(int kilobytes, int ways = 8, bool three_d_now = false) {
  return {fft_isa::sse2, true, three_d_now, kilobytes, ways};
}

std::string choice_text(const fft_request& request, const fft_processor& processor) {
  const fft_choice choice = fft_choose_entry(request, processor);
  // The error comes first, so the entry is read only when the choice succeeded; a refusal reads as
  // its number, such as "1002".
  if (choice.error != 0) return std::to_string(choice.error);
  return entry_name(*choice.entry) + (choice.zero_padded ? " padded" : "");
}

// The paired cases sit on either side of a limit. Length 32 takes n = 754 but not 755; a margin of
// -0.3 adds 0.3 bits to each of 32 words, 755 + 9.6 = 764.6, so 764 fits and 765 does not. At
// length 1024, k = 4 costs its 2 bits and one more in each word: 21354 + 2 + 1024 = 22380. With c
// = 16 each word loses 3 bits: 19308 + 3072 = 22380 again, and one more bit moves either number to
// length 1536.
TEST(Selection, TakesTheShortestEntryThatIsSafe) {
  const struct {
    const char* why;
    // In order k, n, c, a forced length (0 leaves the choice free) and the margin.
    fft_request request;
    fft_processor processor;
    const char* choice;
  } cases[] = {
      {"last fit", {1, 754, -1}, kX87, "fft_x87_minus_32"},
      {"capacity itself is too much", {1, 755, -1}, kX87, "fft_x87_minus_40"},
      {"sign of c", {1, 755, 1}, kX87, "fft_x87_plus_48"},
      {"instruction set", {1, 754, -1}, kSse2, "fft_sse2_minus_48"},
      {"margin", {1, 764, -1, 0, -0.3}, kX87, "fft_x87_minus_32"},
      {"beyond the margin", {1, 765, -1, 0, -0.3}, kX87, "fft_x87_minus_40"},
      {"k costs half its bits a word", {4, 21355, 1}, kSse2, "fft_sse2_plus_1536"},
      {"k just fits", {4, 21354, 1}, kSse2, "fft_sse2_plus_1024"},
      {"c costs three quarters of its bits", {1, 19309, 16}, kSse2, "fft_sse2_plus_1536"},
      {"c just fits", {1, 19308, 16}, kSse2, "fft_sse2_plus_1024"},
      {"padding is shorter, and always minus", {0x1p30 + 1, 19668, 1}, kSse2, "fft_sse2_minus_1792 padded"},
      {"beyond padding's extra bits", {0x1p30 + 1, 19669, 1}, kSse2, "fft_sse2_minus_2048 padded"},
      {"a tie goes to the wrapped entry", {1, 360, -1}, kSse2, "fft_sse2_minus_32"},
      {"carry too long", {0x1p18 + 1, 9600000, -1}, kSse2, "fft_sse2_minus_1048576_p11_l8_c512 padded"},
      {"k beyond the two top words", {0x1p19 + 1, 97000, -1}, kSse2, "fft_sse2_minus_10240_p8_l8 padded"},
      {"largest x87", {1, 79369999, -1}, kX87, "fft_x87_minus_4194304_p12_l2"},
      {"too large", {1, 79370000, -1}, kX87, "1002"},
      {"far too large", {3, 4294967295, 1}, kSse2, "1002"},
      {"forced", {3, 1000000, -1, 80}, kSse2, "fft_sse2_minus_80"},
      {"forced length that the sign lacks", {0x1p30 + 1, 700, 1, 80}, kSse2, "1002"},
  };
  for (const auto& c : cases) EXPECT_EQ(choice_text(c.request, c.processor), c.choice) << c.why;
}

// A number that errors recur for goes on with the least margin that gives it another transform, up to the
// largest margin allowed, that one included.
TEST(Selection, AnotherEntryIsFoundUpToTheLargestMarginAllowed) {
  // The margin search below is passed no processor, unlike fft_choose_entry, so the global has to
  // agree with kX87.
  const std::int32_t saved_flags = cpu_flags;
  cpu_flags = 0;  // x87
  // 1*2^764-1 is the last that fft_x87_minus_32 carries with a margin of -0.3.
  const fft_choice base = fft_choose_entry({1, 764, -1, 0, -0.3}, kX87);
  ASSERT_EQ(entry_name(*base.entry), "fft_x87_minus_32");
  const double first = fft_margin_for_another_entry(1, 764, -1, base.entry, false, -0.3, 10);
  EXPECT_GT(first, -0.3);
  EXPECT_EQ(fft_margin_for_another_entry(1, 764, -1, base.entry, false, -0.3, first), first);
  EXPECT_LT(fft_margin_for_another_entry(1, 764, -1, base.entry, false, -0.3, first - 0.25), 0);
  cpu_flags = saved_flags;
}

TEST(Selection, TakesTheFirstVariantThatTheProcessorCanRun) {
  // Neighbouring rows change one feature at a time: 256 KB gives another variant with 4 ways than
  // with 8, and 3DNow or prefetch alone also changes the choice.
  const std::pair<fft_processor, const char*> cases[] = {
      {sse2_with_cache(128), "fft_sse2_minus_786432_p10_l2"},
      {sse2_with_cache(256), "fft_sse2_minus_786432_p11_l4_c256"},
      {sse2_with_cache(256, 4), "fft_sse2_minus_786432_p11_l8_c257"},
      {sse2_with_cache(-1), "fft_sse2_minus_786432_p11_l8_c257"},
      {sse2_with_cache(1024), "fft_sse2_minus_786432_p12_l4_c1024"},
      {sse2_with_cache(1024, 8, true), "fft_sse2_minus_786432_p12_l4_3dn"},
      {kX87, "fft_x87_minus_786432_p10_l2"},
      {{.isa = fft_isa::x87, .prefetch = true}, "fft_x87_minus_786432_p10_l2_pf"},
  };
  for (const auto& [processor, name] : cases) EXPECT_EQ(choice_text({1, 15000000, -1}, processor), name);
}

TEST(Selection, RefusesRoutinesOfAnotherVersion) {
  fft_catalogue catalogue = fft_set_table_addresses();
  catalogue.version = 2415;
  EXPECT_EQ(fft_choose_entry({1, 1000, -1}, kSse2, catalogue).error, 1001);
}

TEST(Tables, EveryEntryHasARoutineOfItsOwnAndIsSomeProcessorsChoice) {
  // Starting with nullptr makes an entry without a routine fail the same insertion that catches a
  // routine used twice, within a table or across tables.
  std::set<const fft_routine*> routines = {nullptr};
  for (const fft_table table :
       {fft_table_x87_minus, fft_table_x87_plus, fft_table_sse2_minus, fft_table_sse2_plus}) {
    for (const fft_table_entry& entry : table) {
      EXPECT_TRUE(routines.insert(entry.routine).second) << entry_name(entry);
      const fft_processor least = {entry.isa, entry.needs_prefetch(), entry.needs_3dnow(), entry.min_l2_kb()};
      // max_exp itself is already too much, hence the 1 taken off.
      const fft_request largest = {1, entry.max_exp - 1, entry.sign == fft_sign::minus ? -1 : 1};
      EXPECT_EQ(choice_text(largest, least), entry_name(entry));
    }
  }
}

}  // namespace
}  // namespace vok::test
