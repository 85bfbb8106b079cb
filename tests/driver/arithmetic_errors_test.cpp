#include "driver/arithmetic_errors.h"

#include <cmath>

#include "driver/control.h"
#include "driver/harness.h"
#include "driver/number.h"
#include "driver/prime_test.h"
#include "driver/text.h"
#include "fftcore/fft.h"

namespace vok::test {
namespace {

using ArithmeticErrors = DriverTest;

constexpr Number kNumber{3, 2, 998, -1};  // its exponent has 1000 bits
const std::string kHardware = "Possible hardware failure, consult the readme file.";
const std::string kContinuing = "Continuing from last save file.";
const std::string kCameBack =
    "The error came back.  Continuing from last save file with more room in each word.";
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

TEST_F(ArithmeticErrors, AnErrorThatComesBackGoesOnAtOnceWithMoreRoomInEachWord) {
  struct Case {
    Number number;
    std::uint32_t bit;
    const char* settings;
    const char* then;  ///< the transform after the error came back
  };
  // The first two once met their errors again and again, a bit further each time.
  const Case kCases[] = {
      {{28013217, 2, 419, -1}, 178, "ErrorCheck=1\n", "zero-padded FFT length 48"},
      {{27897949, 2, 419, -1}, 256, "", "zero-padded FFT length 48"},
      {kNumber, 384, "", "FFT length 64"},
  };
  for (const Case& test : kCases)
    for (const Fault& fault : {kSumMismatch, kRoundOff, kIllegalSum}) {
      SCOPED_TRACE(test.number.text() + ", " + fault.message);
      std::filesystem::remove("results.txt");
      Start(test.settings);
      InjectAt(test.bit, 2, fault.inject);
      EXPECT_EQ(test.number.Test(), kTestFinished);

      const std::string error = Format("Bit: %u/%u, ", test.bit, gTestBits) + fault.message;
      EXPECT_THAT(Results(), ElementsAre(error, kHardware, kContinuing, error, kCameBack,
                                         std::string("Using ") + test.then, test.number.result_line()));
      EXPECT_EQ(world.slept_ms, 300'000);

      // The margin was the number's alone, and only while its errors lasted.
      world.in_squaring = nullptr;
      EXPECT_EQ(test.number.Test(), kTestFinished);
      const std::string last = world.screen.substr(world.screen.rfind("Using "));
      EXPECT_THAT(last, StartsWith("Using FFT length 48\n"));
    }
}

TEST_F(ArithmeticErrors, AnExactRepeatUnderGenericReductionIsDisregarded) {
  // No other transform is looked for there, so the repeat is let pass as before.
  const Number generic{2, 3, 630, 1};
  for (const Fault& fault : {kSumMismatch, kRoundOff}) {
    SCOPED_TRACE(fault.message);
    std::filesystem::remove("results.txt");
    Restart();
    InjectAt(384, 10, fault.inject);
    EXPECT_EQ(generic.Test(), kTestFinished);

    // The core keeps its error state until the next setup, so the next check costs one more restart.
    EXPECT_THAT(Results(),
                ElementsAre(Format("Bit: 384/%u, ", gTestBits) + fault.message, kHardware, kContinuing,
                            kDisregard, StartsWith("Bit: "), kHardware, kContinuing, generic.result_line()));
    EXPECT_THAT(world.screen, AllOf(HasSubstr(" at bit 385 "), Not(HasSubstr("Disregard"))));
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
    EXPECT_EQ(world.slept_ms, 300'000);
  }
  EXPECT_THAT(Results(), AllOf(Not(Contains(kDisregard)), Contains(kCameBack)));
}

TEST_F(ArithmeticErrors, AStopEndsTheWaitAndSavesNothingOfTheFaultyRun) {
  kNumber.TestUpTo(200);
  const std::string save = Read(kNumber.save_name());
  InjectAt(384, 1, MakeRoundOffLarge);
  world.in_sleep = [] { gStopRequested = world.slept_ms >= 15'000; };
  EXPECT_EQ(kNumber.Test(), kTestStopped);
  EXPECT_EQ(world.slept_ms, 15'000);
  EXPECT_EQ(Read(kNumber.save_name()), save);

  // The wait that the stop ended is not over: an error of the next run, in the same process, is a first one.
  std::filesystem::remove("results.txt");
  gStopRequested = false;
  world.in_sleep = nullptr;
  InjectAt(384, 1, MakeSumIllegal);
  EXPECT_EQ(kNumber.Test(), kTestFinished);
  EXPECT_THAT(Results(),
              ElementsAre(HasSubstr("ERROR: ILLEGAL SUMOUT"), kHardware, kContinuing, kNumber.result_line()));
  EXPECT_EQ(world.slept_ms, 315'000);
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
