#include "driver/arithmetic_errors.h"

#include <cmath>

#include "driver/control.h"
#include "driver/harness.h"
#include "driver/prime_test.h"
#include "fftcore/fft.h"

namespace vok::test {
namespace {

using ArithmeticErrors = DriverTest;

constexpr Number kNumber{3, 2, 998, -1};  // its exponent has 1000 bits
const std::string kHardware = "Possible hardware failure, consult the readme file.";
const std::string kContinuing = "Continuing from last save file.";
const std::string kDisregard =
    "Disregard last error.  Result is reproducible and thus not a hardware problem.";

void MakeSumIllegal() { fft_header(fft_dest).sum_outputs = NAN; }
void MakeSumsDiffer() {
  fft_header(fft_dest).sum_inputs = 1.5;
  fft_header(fft_dest).sum_outputs = 1e15;
}
void MakeRoundOffLarge() { fft_max_roundoff = 0.4375; }

struct Fault {
  void (*inject)();
  std::string message;
};
const Fault kIllegalSum{MakeSumIllegal, "ERROR: ILLEGAL SUMOUT"};
const Fault kSumMismatch{MakeSumsDiffer, "ERROR: SUM(INPUTS) != SUM(OUTPUTS), 1.5 != 1000000000000000"};
const Fault kRoundOff{MakeRoundOffLarge, "ERROR: ROUND OFF (0.4375) > 0.40"};

/// Lets something happen the first few times that the test passes a bit.
void InjectAt(std::uint32_t at, int times, std::function<void()> inject) {
  world.in_squaring = [=](std::uint32_t bit) mutable {
    if (bit == at && times-- > 0) inject();
  };
}

TEST_F(ArithmeticErrors, AnErrorIsReportedWaitedOutAndUndoneFromTheSaveFile) {
  for (const Fault& fault : {kIllegalSum, kSumMismatch, kRoundOff}) {
    SCOPED_TRACE(fault.message);
    std::filesystem::remove("results.txt");
    kNumber.TestUpTo(200);
    Restart();
    InjectAt(384, 1, [&] {
      fault.inject();
      fft_dest[0] += 1;
    });
    EXPECT_EQ(kNumber.Test(), kTestFinished);

    const std::string error = "Bit: 384/1000, " + fault.message;
    EXPECT_THAT(Results(), ElementsAre(error, kHardware, kContinuing, kNumber.result_line()));
    EXPECT_THAT(world.screen, HasSubstr(error + '\n' + kHardware + '\n' + kContinuing +
                                        "\nWaiting five minutes before restarting.\n"
                                        "Resuming probable prime test of 3*2^998-1 at bit 200 "));
    EXPECT_EQ(world.slept_ms, 300'000);
    EXPECT_EQ(world.icons, "flash10 idle working ");
  }
}

TEST_F(ArithmeticErrors, AnExactRepeatIsDisregardedAndSavedInNormalForm) {
  for (const Fault& fault : {kSumMismatch, kRoundOff}) {
    SCOPED_TRACE(fault.message);
    std::filesystem::remove("results.txt");
    Restart();
    std::vector<int> head_starts;
    InjectAt(384, 10, [&] {
      fault.inject();
      head_starts.push_back(fft_post_fft_flag);
    });
    EXPECT_EQ(kNumber.Test(), kTestFinished);

    // The core keeps its error state until the next setup, so the next check costs one more restart.
    EXPECT_THAT(Results(), ElementsAre("Bit: 384/1000, " + fault.message, kHardware, kContinuing, kDisregard,
                                       StartsWith("Bit: "), kHardware, kContinuing, kNumber.result_line()));
    EXPECT_THAT(world.screen, AllOf(HasSubstr(" at bit 385 "), Not(HasSubstr("Disregard"))));
    EXPECT_THAT(head_starts, ElementsAre(1, 0));
  }
}

TEST_F(ArithmeticErrors, OtherValuesAtTheSameBitAndIllegalSumsAreNoRepeat) {
  double drift = 0;
  const std::function<void()> kFaults[] = {
      MakeSumIllegal,
      [&] { fft_max_roundoff = 0.45 + (drift += 0.001); },
      [&] {
        MakeSumsDiffer();
        fft_header(fft_dest).sum_outputs += ++drift;
      },
  };
  for (const auto& fault : kFaults) {
    Restart();
    InjectAt(384, 2, fault);
    EXPECT_EQ(kNumber.Test(), kTestFinished);
    EXPECT_EQ(world.slept_ms, 2 * 300'000);
  }
  EXPECT_THAT(Results(), Not(Contains(kDisregard)));
}

TEST_F(ArithmeticErrors, AStopEndsTheWaitAndSavesNothingOfTheFaultyRun) {
  kNumber.TestUpTo(200);
  const std::string save = Read(kNumber.save_name());
  InjectAt(384, 1, MakeRoundOffLarge);
  world.in_sleep = [] { gStopRequested = world.slept_ms >= 15'000; };
  EXPECT_EQ(kNumber.Test(), kTestStopped);
  EXPECT_EQ(world.slept_ms, 15'000);
  EXPECT_EQ(Read(kNumber.save_name()), save);
}

TEST_F(ArithmeticErrors, AValueThatIsNotANumberGivesNeitherASaveNorAVerdict) {
  // The word is spoilt after the sums were taken, so only the conversion can notice.
  for (const std::uint32_t bit : {384, 999}) {
    std::filesystem::remove("results.txt");
    Start("DiskWriteTime=-1\n");
    InjectAt(bit, 1, [] { fft_dest[0] = NAN; });
    EXPECT_EQ(kNumber.Test(), kTestFinished);
    EXPECT_THAT(Results(), ElementsAre(Format("Bit: %u/1000, ERROR: ILLEGAL SUMOUT", bit + 1), kHardware,
                                       kContinuing, kNumber.result_line()));
    EXPECT_THAT(world.screen, HasSubstr(bit == 384 ? " at bit 257 " : " at bit 897 "));
  }
}

}  // namespace
}  // namespace vok::test
