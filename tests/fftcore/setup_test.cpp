/*
 * Drives whole setups through the engine's global state: which form and length a number gets,
 * which error code refuses it, and what remains afterwards. A setup fills globals such as
 * fft_length, fft_current_entry and gNumberText, and fft_teardown or the next setup has to clear
 * them, so the order of calls within a test matters. Tests that write cpu_flags do so before they
 * set up, as the choice of entry depends on it. The allocation tests make one allocation after
 * another fail and compare the count of live blocks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fftcore/cpu.h"
#include "support/failing_allocation.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

int set_up(const Number& number) { return fft_setup(number.k, number.b, number.n, number.c); }

// The long values of k and c straddle two limits of the zero-padded form. Three times
// 750599937895082 is 2 below 2^51, and three times the next k is 1 above it; likewise 3 * 2796202
// is 2 below 2^23 and 3 * 2796203 is 1 above. Past either limit the reduction is generic. With b =
// 1 the power stays 1 whatever n is, so the last number is only 2^54 - 1 and length 32 is enough.
TEST(FftSetups, ChooseTheFormAndNameTheNumber) {
  const struct {
    Number number;
    const char *text, *length;
  } cases[] = {
      {{1, 2, 350, -1}, "M350", "FFT length 32"},
      {{1, 2, 349, -1}, "M349", "generic reduction FFT length 40"},
      {{1, 2, 14000, -3}, "2^14000-3", "FFT length 768"},
      {{3, 2, 80000, 1}, "3*2^80000+1", "FFT length 4K"},
      {{1, 10, 99, -9}, "10^99-9", "generic reduction FFT length 32"},
      {{3, 2, 1000, 3}, "3*2^1000+3", "generic reduction FFT length 96"},
      {{1, 2, 1000, 0}, "2^1000+0", "generic reduction FFT length 96"},
      {{750599937895082, 2, 1000, 1}, "750599937895082*2^1000+1", "zero-padded FFT length 96"},
      {{750599937895083, 2, 1000, 1}, "750599937895083*2^1000+1", "generic reduction FFT length 96"},
      {{1, 2, 1000, -2796202}, "2^1000-2796202", "zero-padded FFT length 96"},
      {{1, 2, 1000, -2796203}, "2^1000-2796203", "generic reduction FFT length 96"},
      // Three times this c is -1 in 32 bits.
      {{1, 2, 1000, 1431655765}, "2^1000+1431655765", "generic reduction FFT length 96"},
      {{1, 2, 1000, INT32_MIN}, "2^1000-2147483648", "generic reduction FFT length 96"},
      {{0x1p54 - 2, 1, 4294967295, 1}, "18014398509481982*1^4294967295+1", "generic reduction FFT length 32"},
  };
  for (const auto& c : cases) {
    const FftSetup setup(0, c.number);
    EXPECT_EQ(gNumberText, c.text);
    EXPECT_EQ(fft_length_text(), c.length) << c.text;
    EXPECT_TRUE(setup.check_chain());
  }
}

TEST(FftSetups, CountLongLengthsInKThenInM) {
  for (const auto& [length, text] : {std::pair{3584, "3584"}, {4194304, "4096K"}, {5242880, "5M"}}) {
    // The text is made from the global alone, so no setup is needed; the teardown after the loop
    // clears the length written here.
    fft_length = length;
    EXPECT_EQ(fft_length_text(), std::string("FFT length ") + text);
  }
  fft_teardown();
}

TEST(FftSetups, RefuseWhatIsNoCandidateBeforeBuildingIt) {
  const std::pair<Number, int> cases[] = {
      {{0, 2, 1000, 1}, 1003},
      {{-3, 2, 1000, 1}, 1003},
      {{2.5, 2, 1000, 1}, 1003},
      {{std::nan(""), 2, 1000, 1}, 1003},
      {{3, 0, 1000, 7}, 1003},
      {{1, 2, 1, -1}, 1003},
      {{1, 2, 2, -9}, 1003},
      {{0x1p54, 2, 1000, 1}, 1004},
      {{std::numeric_limits<double>::infinity(), 2, 1000, 1}, 1004},
      {{3, 2, 600000000, 1}, 1002},
      {{1, 3, 200000000, 2}, 1002},
      {{1, 4, 0x80000100, 1}, 1002},  // its size is 512 bits, modulo 2^32
      {{1, 4294967295, 4294967295, 2}, 1002},
  };
  cpu_flags = CPU_SSE2;
  for (const auto& [number, code] : cases) {
    // 3^200000000 has about 317 million bits, some 40 MB. A setup that built the number before
    // judging its size would run into the failing allocation instead of answering 1002.
    FailingAllocation no_large_block(0, 1 << 20);
    EXPECT_EQ(set_up(number), code) << number;
    EXPECT_EQ(fft_length, 0);
  }
}

TEST(FftSetups, ChooseNoEntryForANumberThatNoneCarriesOverASetupThatStands) {
  cpu_flags = CPU_SSE2;
  // Wrapped, zero-padded and generic selections, the last refused before it reaches the tables.
  const Number numbers[] = {
      {3, 2, 600000000, 1}, {0x1p40 + 1, 2, 400000000, -1}, {1, 3, 300000000, 2}, {1, 3, 1400000000, 2}};
  for (const Number& number : numbers) {
    // A valid setup goes first in each round, so that a null entry afterwards shows that the
    // refusal cleared it.
    ASSERT_EQ(set_up({3, 2, 3000, 1}), 0);
    ASSERT_NE(fft_current_entry, nullptr);
    EXPECT_EQ(set_up(number), 1002) << number;
    EXPECT_EQ(fft_current_entry, nullptr) << number;
  }
  ASSERT_EQ(set_up({3, 2, 3000, 1}), 0);
  // The same number has just been set up, so it is the last argument that leaves nothing to
  // choose.
  EXPECT_EQ(fft_select_entry(3, 3000, 1, 100).error, 1002);
  EXPECT_EQ(fft_current_entry, nullptr);
  fft_teardown();
}

TEST(FftSetups, LeaveNothingBehindForTheNextOne) {
  cpu_flags = 0;
  ASSERT_EQ(fft_setup_generic(*to_bigint(1000003)), 0);
  EXPECT_EQ(gNumberText, "A 20-bit number");
  fft_teardown();
  // A second teardown with nothing set up must do no harm.
  fft_teardown();
  EXPECT_FALSE(fft_generic);
  EXPECT_EQ(fft_length, 0);

  // Each of these replaces a setup that stands, with its modes set and its caches filled.
  for (const Number& number : {Number{2, 3, 400, 1}, {3, 2, 3000, 1}, {1e9, 2, 900, -1}, {2, 3, 450, 1}}) {
    ASSERT_EQ(set_up(number), 0);
    // One sum checks four leftovers: the end of the previous round sets them to 1, 1, 1 and 0.5,
    // which would give 3.5.
    EXPECT_EQ(fft_error_flags + fft_max_roundoff + fft_norm_variant + fft_post_fft_flag, 0) << number;
    const mpz_class modulus = kbnc(number.k, number.b, number.n, number.c), value = Random().below(modulus);
    // Sized by the modulus and not by the value, so that any residue fits when the square is read
    // back.
    const bigint_ptr residue = to_bigint(value, limb_count(modulus));
    const fft_number x = fft_alloc_number();
    fft_from_bigint(*residue, x);
    fft_square_carefully(x);
    ASSERT_EQ(fft_to_bigint(x, *residue), 0);
    EXPECT_EQ(to_mpz(*residue), value * value % modulus) << number;
    // An add-in that survived into the next round would spoil its square.
    fft_set_addin(1, 5);
    fft_error_flags = fft_post_fft_flag = fft_norm_variant = 1;
    fft_max_roundoff = 0.5;
  }
  fft_teardown();
}

// Each setup is a temporary that ends with its own statement, so the second layout is built
// straight after the first; bounds kept from it would sit at the wrong words.
TEST(FftSetups, RebuildTheCopyBoundsForEachLayout) {
  // Both clear the same number of low words, in different places.
  for (const char* name : {"fft_sse2_minus_80", "fft_sse2_minus_128"})
    EXPECT_TRUE(FftSetup(entry_named(name), {2, 3, 250, 1}, Form::generic).check_chain());
}

TEST(FftSetups, ForProductsPreferWholeBitsInEachWord) {
  const struct {
    // Here `rounded` is m raised to a multiple of the length where that still fits: 700 becomes 22
    // * 32 = 704, but 737 would become 24 * 32 = 768, more than length 32 carries, and stays as it
    // is. 765 needs length 40 and becomes 20 * 40 = 800.
    std::uint32_t m, len, rounded;
  } cases[] = {{126, 32, 384}, {700, 32, 704}, {737, 32, 737}, {764, 32, 764}, {765, 40, 800}};
  cpu_flags = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(fft_setup_product(c.m), 0);
    EXPECT_EQ(fft_length, c.len) << c.m;
    EXPECT_EQ(fft_n, c.rounded) << c.m;
  }
  fft_teardown();
}

TEST(FftSetups, AnswerEveryFailedAllocationWith1005AndLeakNothing) {
  gNumberText.reserve(100);  // it outlasts a teardown, and would count as a leak
  for (const std::int32_t cpu : {0, int{CPU_SSE2}}) {
    cpu_flags = cpu;
    for (const Number& number : {Number{15, 2, 2000, 7}, {3, 2, 200000, 1}, {1234567, 3, 3000, 2}}) {
      fft_teardown();
      const std::int64_t before = live_allocations();
      // Round n lets n allocations succeed and fails the next. The loop ends with the first round
      // in which none failed, when the setup has had all it asks for.
      for (std::int64_t n = 0;; ++n) {
        FailingAllocation failure(n);
        const int code = set_up(number);
        // The injection stops before any assertion, whose own messages may allocate.
        if (!failure.stop()) {
          EXPECT_EQ(code, 0) << number;
          // Success at n = 0 would mean that nothing was allocated and no failure was tried.
          EXPECT_GT(n, 0);
          break;
        }
        ASSERT_EQ(code, 1005) << number << ", allocation " << n;
        ASSERT_EQ(fft_length, 0);
        ASSERT_LE(live_allocations(), before) << number << ", allocation " << n;
      }
    }
  }
  fft_teardown();
}

TEST(FftPool, OperationsThrowWithoutMemoryAndLeakNothing) {
  cpu_flags = 0;
  const Number number = {2, 3, 400, 1};
  gNumberText.reserve(100);
  const std::int64_t before = live_allocations();
  for (std::int64_t n = 0;; ++n) {
    ASSERT_EQ(set_up(number), 0);
    // The number is allocated and filled before the injection starts, so only allocations of the
    // squaring can fail. It is never handed back: the teardown has to release it, or the count
    // below would be off.
    const fft_number x = fft_alloc_number();
    fft_set_from_double(3, x);
    bool thrown = false;
    FailingAllocation failure(n);
    try {
      fft_square_carefully(x);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    const bool failed = failure.stop();
    fft_teardown();
    // Both directions count: a failure must not be swallowed, and nothing may be thrown without
    // one.
    ASSERT_EQ(thrown, failed) << "allocation " << n;
    ASSERT_EQ(live_allocations(), before) << "allocation " << n;
    if (!failed) break;
  }
}

TEST(FftPool, HandsOutAlignedZerosAndReusesTheLastReturned) {
  const struct {
    const char* entry;
    std::uintptr_t alignment, offset;
  } cases[] = {{"fft_sse2_minus_48", 128, 0},
               {"fft_x87_minus_5120_p8_l4", 4096, 0},
               {"fft_sse2_minus_10240_p8_l8", 4096, 0},
               {"fft_sse2_minus_163840_p10_l4", 1024, 128}};
  for (const auto& c : cases) {
    const FftSetup setup(entry_named(c.entry));
    std::vector<fft_number> numbers(60);
    for (fft_number& x : numbers) {
      x = fft_alloc_number();
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(x) % c.alignment, c.offset) << c.entry;
    }
    EXPECT_EQ(setup.value_of(numbers.back()), 0);

    // Handing back needs no memory, since destructors do it.
    FailingAllocation failure(0);
    for (const fft_number x : numbers) fft_free_number(x);
    // Null is handed back last, yet the next allocation must give numbers.back(), so null may not
    // enter the pool.
    fft_free_number(nullptr);
    EXPECT_EQ(fft_alloc_number(), numbers.back());
    EXPECT_FALSE(failure.stop());
  }
}

}  // namespace
}  // namespace vok::test
