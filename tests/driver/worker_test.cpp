#include "driver/worker.h"

#include <algorithm>

#include "driver/control.h"
#include "driver/harness.h"
#include "driver/priority.h"
#include "driver/run_settings.h"
#include "support/failing_allocation.h"

namespace vok::test {
namespace {

const std::string kMoreWork = "Choose Test / Input Data to test more numbers.\n";
const std::string kBattery = "Processing stopped while on battery power.\n";

class Worker : public DriverTest {
 protected:
  Worker() { Write("in.txt", "1:P:1:2\n3 534\n"); }
};

TEST_F(Worker, WaitsForTheBootOnlyInTheFirstFiveMinutes) {
  const struct {
    std::uint64_t uptime_ms;
    const char* settings;
    int seconds;
  } kCases[] = {
      {30'900, "", 60},
      {90'000, "", 0},
      {299'999, "BootDelay=400\n", 101},
      {300'000, "BootDelay=400\n", 0},
      {(1ull << 32) + 30'000, "", 0},
  };
  for (const auto& c : kCases) {
    Write("vok.ini", c.settings);
    Restart();
    world.uptime_ms = c.uptime_ms;
    RunWorker();
    const std::string waiting =
        c.seconds ? Format("Waiting %d seconds for boot to complete.\n", c.seconds) : "";
    EXPECT_EQ(world.screen, waiting + kMoreWork) << c.uptime_ms;
    EXPECT_EQ(world.slept_ms, c.seconds * 1000) << c.uptime_ms;
    EXPECT_FALSE(world.priority) << "there was no work";
  }
}

TEST_F(Worker, AStopBeforeTheThreadRunsIsNotLost) {
  for (const bool restarting : {false, true}) {
    Start(kWorkSettings);
    MarkWorkerStart();
    EXPECT_TRUE(gWorkerRunning);
    gStopRequested = true;
    gRestartPending = restarting;
    WorkerThreadProc();

    EXPECT_EQ(world.screen.ends_with("Execution halted.\nChoose Test/Continue to restart.\n"), !restarting);
    EXPECT_THAT(SaveFiles(), SizeIs(1));
    EXPECT_EQ(world.icons, "working idle ");
    EXPECT_EQ(world.titles.back(), "IDLE");
    EXPECT_FALSE(gWorkerRunning || gStopRequested);
  }
}

TEST_F(Worker, ExpressionsAreRefusedAndMarkedDone) {
  Start("Work=1\n" + kWorkSettings);
  RunWorker();
  EXPECT_EQ(world.screen, "Expression testing not yet implemented.\n" + kMoreWork);
  EXPECT_EQ(Stored("WorkDone"), "1");
}

TEST_F(Worker, BatteryPowerStopsTheWorkUntilTheMainsReturn) {
  Start("RunOnBattery=0\n" + kWorkSettings);
  world.in_squaring = [](std::uint32_t bit) {
    if (bit == 100) world.on_battery = true;
    if (bit == 200) gPowerCheckPending = true;
  };
  RunWorker();
  EXPECT_THAT(world.screen, EndsWith(kBattery));

  world.screen.clear();
  gBatteryStop = kPowerChangedSinceStop;
  RunWorker();
  EXPECT_THAT(Lines(world.screen), ElementsAre(HasSubstr(" at bit 202 "), StartsWith("Using")));

  world.on_battery = false;
  gBatteryStop = kPowerChangedSinceStop;
  RunWorker();
  EXPECT_THAT(world.screen, EndsWith(kMoreWork));
  EXPECT_EQ(gBatteryStop, kNoBatteryStop);
}

TEST_F(Worker, ByDefaultItRunsOnBatteryAndRetriesAMissingIcon) {
  world.on_battery = true;
  gPowerCheckPending = gTrayAddFailed = true;
  EXPECT_FALSE(CheckStopRequest());
  EXPECT_FALSE(gPowerCheckPending);
  EXPECT_EQ(world.icons, "add ");
}

TEST_F(Worker, EachPrioritySettingHasItsClassAndLevel) {
  constexpr PriorityClass kIdle = PriorityClass::kIdle, kNormal = PriorityClass::kNormal;
  const struct {
    int setting;
    PriorityClass process;
    int thread;
  } kCases[] = {{1, kIdle, -15}, {2, kIdle, -2},   {3, kIdle, -1},   {4, kIdle, 0},   {5, kIdle, 1},
                {6, kIdle, 2},   {7, kNormal, -2}, {8, kNormal, -1}, {9, kNormal, 0}, {10, kNormal, 1},
                {0, kIdle, 2},   {11, kNormal, 2}, {-1, kNormal, 2}};
  for (const auto& c : kCases) {
    gPriority = c.setting;
    ApplyWorkerPriority();
    EXPECT_EQ(world.priority, std::pair(c.process, ThreadPriority{c.thread})) << c.setting;
  }
  EXPECT_FALSE(world.processor);
}

TEST_F(Worker, AffinityAppliesExceptOnWindows9x) {
  const struct {
    SystemVersion version;
    bool is_9x, is_2000;
  } kCases[] = {{{SystemVersion::kWindows9x, 5}, true, false},
                {{SystemVersion::kWindowsNT, 4}, false, false},
                {{SystemVersion::kWindowsNT, 5}, false, true}};
  for (const auto& c : kCases) {
    Start("Affinity=35\n");
    world.version = c.version;
    ApplyWorkerPriority();
    EXPECT_EQ(IsWindows9x(), c.is_9x);
    EXPECT_EQ(IsWindows2000OrLater(), c.is_2000);
    EXPECT_EQ(world.processor.value_or(-1), c.is_9x ? -1 : 3);
  }
}

TEST_F(Worker, AfterAnyFailedAllocationTheNextRunFinishesTheWork) {
  const std::string primes = "1:P:1:2\n3 534\n";
  for (std::int64_t n = 0;; ++n) {
    Start(kWorkSettings);
    std::filesystem::remove("out.txt");
    // The screen and the titles of the harness must not be what fails.
    world.screen.reserve(4096);
    world.titles.reserve(8);
    FailingAllocation failure(n);
    EXPECT_NO_THROW(RunWorker()) << "allocation " << n;
    if (!failure.stop()) break;
    // The message may be broken into lines anywhere before its end.
    std::string joined = world.screen;
    std::ranges::replace(joined, '\n', ' ');
    EXPECT_THAT(joined, HasSubstr("out of memory (error 1005). ")) << "allocation " << n;
    EXPECT_FALSE(gWorkerRunning);

    Restart();
    RunWorker();
    EXPECT_EQ(Read("out.txt"), primes) << "allocation " << n;
    EXPECT_EQ(Stored("WorkDone"), "1") << "allocation " << n;
  }
}

}  // namespace
}  // namespace vok::test
