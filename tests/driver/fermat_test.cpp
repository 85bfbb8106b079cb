// The test of one number: its verdict, its schedule and what it shows.
#include "driver/candidates.h"
#include "driver/harness.h"
#include "driver/number.h"
#include "driver/run_settings.h"
#include "fftcore/fft.h"
#include "support/failing_allocation.h"

namespace vok::test {
namespace {

using Fermat = DriverTest;

constexpr Number kPrime{3, 2, 534, 1}, kComposite{3, 2, 998, 1};  // the composite's exponent has 1000 bits

TEST_F(Fermat, VerdictsAndResiduesAgreeWithGmp) {
  // Each entry stands for k*b^n+c, so {5, 1, 7, 2} is 7. The k of 2^54 - 2 is the largest double
  // below 2^54, where doubles lie 2 apart.
  const Number kNumbers[] = {
      kPrime,          kComposite,           {1, 2, 1279, -1},        {1, 2, 1277, -1},
      {1, 2, 1024, 1}, {3, 2, 3276, -1},     {12345, 2, 700, 7},      {750599937895081, 2, 900, -1},
      {1, 2, 127, -1}, {2, 3, 320, 1},       {2, 3, 321, 1},          {1, 10, 300, 331},
      {3, 2, 1000, 3}, {5, 2, 500, 3000001}, {0x1p54 - 2, 2, 400, 1}, {5, 1, 7, 2},
  };
  for (const Number& number : kNumbers) {
    EXPECT_EQ(number.Test(), kTestFinished) << number.text();
    EXPECT_EQ(Results().back(), number.result_line());
  }
  // Nothing clears the file between the numbers, so back() was the newest line each time, and this
  // count shows that no test wrote an extra one.
  EXPECT_THAT(Results(), SizeIs(std::size(kNumbers)));
}

TEST_F(Fermat, TinyNumbersGetTheSameVerdictByBothRoads) {
  // Verdicts are held against PassesFermat, not against primality: 3^6 = 729 = 8*91 + 1 and 3^5 =
  // 243 = 2*121 + 1, so 91 and 121 pass to base 3 though both are composite.
  for (int n = 2; n <= 130; ++n) {  // 91 and 121 are pseudoprimes
    // With n = 0 the power is 1, so the value is (n - 1) + 1, the loop's own n.
    const Number number{n - 1.0, 2, 0, 1};
    EXPECT_EQ(number.Test(), kTestFinished) << n;
    EXPECT_EQ(Results().back(), number.result_line());
    // The second road takes its candidate from this global, not as an argument.
    gNumber = to_bigint(n);
    EXPECT_EQ(SmallNumberIsProbablePrime(), PassesFermat(n)) << n;
  }
}

TEST_F(Fermat, SettingsChooseWhatTheResultsFileGets) {
  const std::string prime = kPrime.result_line(), composite = kComposite.result_line();
  // The interim line comes only with the composite: the prime has 536 bits and never gets to bit
  // 1000.
  const std::pair<const char*, std::vector<std::string>> kCases[] = {
      {"OutputPrimes=0\n", {composite}},
      {"OutputComposites=0\n", {prime}},
      {"OldRes64=0\n", {prime, composite.substr(0, composite.find(".  OLD64"))}},
      {"ResultsFileIterations=1000\n", {prime, "Bit 1000 / 1000", composite}},
  };
  for (const auto& [settings, results] : kCases) {
    // Start rewrites the settings but leaves the results file, whose old lines would spoil the
    // next comparison.
    std::filesystem::remove("results.txt");
    Start(settings);
    kPrime.Test();
    kComposite.Test();
    EXPECT_EQ(Results(), results) << settings;
    // The prime must show on the screen even with OutputPrimes=0: the settings rule the file
    // alone.
    EXPECT_THAT(world.screen, HasSubstr(prime)) << settings;
  }
}

TEST_F(Fermat, RoundOffAndTheHeadStartFollowTheirSchedule) {
  for (const bool check_all : {false, true}) {
    gErrorCheck = check_all;
    std::uint32_t squarings = 0;
    double transforms = 0;
    world.in_squaring = [&](std::uint32_t bit) {
      ++squarings;
      // Without the check of all bits, the round-off is measured near both ends and at multiples
      // of 128 between them: at bit 256, but not at 300.
      const bool measured = check_all || bit <= 50 || bit >= 950 || bit % 128 == 0;
      EXPECT_EQ((fft_norm_variant & FFT_NORM_ERRCHK) != 0, measured) << bit;
      // The flag goes off one bit before the careful squarings return: 969 is still a plain one,
      // but 970, which follows it, is not.
      EXPECT_EQ(fft_post_fft_flag, bit > 30 && bit < 969) << bit;
      // A careful squaring does other transforms before it squares.
      EXPECT_EQ(fft_count - std::exchange(transforms, fft_count) > 2, bit <= 30 || bit >= 970) << bit;
    };
    kComposite.Test();
    // The leading bit needs no squaring, so 1000 bits take 999.
    EXPECT_EQ(squarings, 999u);
  }
}

TEST_F(Fermat, TheScreenShowsCutPercentagesAndTimes) {
  // Percentages are cut, not rounded: 499 / 1000 comes out just under 49.9 and shows as 49.89, or
  // as 49 without decimals. At bit 499 there are 498 squarings behind, at 3 ms each 1.494 seconds.
  const struct {
    const char *settings, *first, *second;
  } kCases[] = {
      {"", "bit: 499 / 1000 [49.89%].  Time per bit: 3.000 ms.",
       "bit: 998 / 1000 [99.80%].  Time per bit: 3.000 ms."},
      {"PercentPrecision=0\nCumulativeTiming=1\n", "bit: 499 / 1000 [49%].  Time thusfar: 1.494 sec.",
       "bit: 998 / 1000 [99%].  Time thusfar: 2.991 sec."},
      {"PercentPrecision=0\nErrorCheck=1\n",
       "bit: 499 / 1000 [49%].  Round off: 0.1250000000 to 0.2500000000.  Time per bit: 3.000 ms.",
       "bit: 998 / 1000 [99%].  Round off: 0.1250000000 to 0.4000000000.  Time per bit: 3.000 ms."},
  };
  for (const auto& c : kCases) {
    Start(std::string("OutputIterations=499\n") + c.settings);
    // Times must come from the calendar, which the hook below moves by 3 ms a squaring.
    gHaveFastClock = false;
    world.in_squaring = [](std::uint32_t bit) {
      world.calendar_ms += 3;
      // The 0.01 of the first 30 bits must not show up as the lowest round-off, and the lowest of
      // 0.125 must last into the second line.
      fft_max_roundoff = bit <= 30 ? 0.01 : bit < 100 ? 0.125 : bit < 600 ? 0.25 : 0.40;
    };
    kComposite.Test();
    EXPECT_THAT(
        Lines(world.screen),
        ElementsAre("Starting probable prime test of 3*2^998+1", MatchesRegex("Using FFT length [0-9]+"),
                    std::string("\r3*2^998+1, ") + c.first, std::string("\r3*2^998+1, ") + c.second,
                    '\r' + kComposite.result_line() + "  Time: 2.997 sec."));
  }
  // Start empties the titles, so these are the last case's alone, whose percentages have no
  // decimals.
  EXPECT_THAT(world.titles, ElementsAre("3*2^998+1", "49% of 3*2^998+1", "99% of 3*2^998+1"));
}

TEST_F(Fermat, AStopAtAnyKindOfBitResumesToTheSameResult) {
  for (const Number& number : {kComposite, Number{2, 3, 630, 1}}) {  // both have 1000 bits
    // The stops crowd around the borders of the careful squarings, after bit 30 and before bit
    // 970, where a resumed test could most easily take up the wrong kind.
    for (const std::uint32_t next_bit : {3, 31, 32, 129, 500, 969, 970, 971, 1000}) {
      number.TestUpTo(next_bit);
      EXPECT_THAT(SaveFiles(), ElementsAre(number.save_name()));
      EXPECT_EQ(number.Test(), kTestFinished);
      EXPECT_EQ(Results().back(), number.result_line()) << next_bit;
      EXPECT_THAT(SaveFiles(), IsEmpty());
    }
    // The screen is not cleared between the stops, so the line of the resume at 129 is still in
    // it.
    EXPECT_THAT(world.screen,
                HasSubstr("Resuming probable prime test of " + number.text() + " at bit 129 [12.89%]\n"));
  }
}

TEST_F(Fermat, ExhaustedMemoryGivesItsCodeAndKeepsTheSaveFile) {
  for (const Number& number : {Number{3, 2, 400, 1}, Number{2, 3, 60, 1}}) {
    number.TestUpTo(90);
    const std::string save = Read(number.save_name());
    // Fails allocation 0, then 1, and so on, until a run ends before it reaches the chosen one.
    for (int allocation = 0;; ++allocation) {
      // A run that finishes uses up its save file, so each one gets a fresh copy.
      Write(number.save_name(), save);
      world.screen.clear();
      bool is_prime = false;
      FailingAllocation failure(allocation);
      const int result = TestKBNC(number.k, number.b, number.n, number.c, is_prime);
      // The failure is lifted before the checks, whose own allocations must succeed.
      if (!failure.stop()) break;
      ASSERT_TRUE(result == FFT_RESULT_NO_MEMORY || HasVerdict(result)) << allocation << ": " << result;
      if (HasVerdict(result)) {
        ASSERT_EQ(is_prime, PassesFermat(number.value())) << allocation;
      }
      ASSERT_EQ(fft_length, 0) << allocation;
      const bool has_result = world.screen.find("RES64") != std::string::npos;
      ASSERT_TRUE(has_result || Read(number.save_name()) == save) << allocation;
    }
    EXPECT_THAT(Results(), Each(number.result_line()));
    std::filesystem::remove("results.txt");
  }
}

}  // namespace
}  // namespace vok::test
