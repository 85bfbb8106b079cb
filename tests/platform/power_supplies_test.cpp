/*
 * Builds small imitations of the sysfs power supply folders, one file for each property, and
 * checks the verdict drawn from them.
 */
#include "platform/posix/power_supplies.h"

#include <gtest/gtest.h>

#include <map>

#include "support/work_folder.h"

namespace vok::test {
namespace {

TEST(PowerSupplies, OnlyADischargingSystemBatteryWithoutALineCounts) {
  using Supply = std::map<std::string, std::string>;
  const Supply online{{"type", "Mains"}, {"online", "1"}}, offline{{"type", "Mains"}, {"online", "0"}};
  const Supply draining{{"type", "Battery"}, {"status", "Discharging"}},
      full{{"type", "Battery"}, {"status", "Full"}};
  // Only the scope sets this apart from a draining system battery.
  const Supply mouse{{"type", "Battery"}, {"status", "Discharging"}, {"scope", "Device"}};
  const std::pair<std::vector<Supply>, bool> kCases[] = {
      {{}, false},
      {{mouse}, false},
      {{offline, full}, false},
      {{draining, online}, false},
      {{offline, draining, full}, true},
  };
  for (const auto& [supplies, on_battery] : kCases) {
    const WorkFolder folder;
    // With no supplies this never runs, so the first case asks about a folder that was not made
    // here.
    for (size_t i = 0; i < supplies.size(); ++i) {
      const std::string path = "supplies/" + std::to_string(i) + '/';
      std::filesystem::create_directories(path);
      // The newline ends each value as in sysfs, so a match must allow for it.
      for (const auto& [property, value] : supplies[i]) Write(path + property, value + '\n');
    }
    EXPECT_EQ(SuppliesShowBatteryPower("supplies"), on_battery) << testing::PrintToString(supplies);
  }
}

}  // namespace
}  // namespace vok::test
