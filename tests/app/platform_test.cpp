// The Windows side of faults, clocks, power, affinity and held files.
#include <gtest/gtest.h>

#include <bit>
#include <thread>

#include "app/substitute.h"
#include "app/test_folder.h"
#include "fftcore/cpu.h"
#include "platform/files.h"
#include "platform/power.h"
#include "platform/processor.h"
#include "platform/scheduling.h"

namespace vok::test {
namespace {

TEST(Platform, AnIllegalInstructionIsSurvivedAndReported) {
  EXPECT_FALSE(runs_without_fault([] { asm volatile("ud2"); }));
  EXPECT_TRUE(runs_without_fault([] {}));
}

TEST(Platform, TheClockSpeedIsMeasuredAgainstThePerformanceCounter) {
  cpu_identify();
  ASSERT_TRUE(cpu_has_perf_counter());
  cpu_measure_speed();
  // 100 MHz is what a processor without a time-stamp counter is said to have.
  EXPECT_TRUE(cpu_speed_mhz > 25 && cpu_speed_mhz < 50000 && cpu_speed_mhz != 100) << cpu_speed_mhz;
}

TEST(Platform, OnlyALineThatIsOnlineOrCannotBeReadCountsAsMains) {
  static BYTE line;
  {
    const Substitute status(&GetSystemPowerStatus, [](SYSTEM_POWER_STATUS* power) -> BOOL {
      power->ACLineStatus = line;
      return TRUE;
    });
    for (const BYTE state : {AC_LINE_OFFLINE, AC_LINE_ONLINE, AC_LINE_UNKNOWN}) {
      line = state;
      EXPECT_EQ(IsOnBattery(), state != AC_LINE_ONLINE) << int{state};
    }
  }
  const Substitute status = FailWith<ERROR_NOT_SUPPORTED>(&GetSystemPowerStatus);
  EXPECT_FALSE(IsOnBattery());
}

TEST(Platform, APinnedThreadHasThatOneProcessor) {
  DWORD_PTR allowed, all;
  GetProcessAffinityMask(GetCurrentProcess(), &allowed, &all);
  const DWORD_PTR last = std::bit_floor(allowed);
  const std::jthread thread([&] {
    PinThreadToProcessor(std::countr_zero(last));
    // Setting a mask gives the one before.
    EXPECT_EQ(SetThreadAffinityMask(GetCurrentThread(), allowed), last);
  });
}

// The Windows program does not follow a folder that is moved; but what it says names the folder that it
// worked by the name that the folder has now, and never by one that leads elsewhere by then.
TEST(Platform, AHeldFileIsNamedByWhatItsFolderIsCalledNow) {
  const TestFolder home;
  home.RunShell("mkdir W && echo x >W/vok.ini");
  const HeldFile held(home / "W\\vok.ini");
  EXPECT_EQ(held.PresentName(), home / "W\\vok.ini");
  for (const auto& [change, now] : {std::pair{"mv W W3", home / "W3\\vok.ini"},
                                    {"mkdir W && echo y >W/vok.ini", home / "W3\\vok.ini"},
                                    {"mv W3 W4 && rm -r W", home / "W4\\vok.ini"},
                                    {"rm -r W4", std::string()}}) {
    home.RunShell(change);
    EXPECT_EQ(held.PresentName(), now) << change;
  }
}

}  // namespace
}  // namespace vok::test
