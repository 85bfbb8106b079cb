/*
 * Checks ParseSwitches against a table of argument lists and compares the resulting Switches field
 * by field. A folder's index is that of the argument that holds its text: -Wone at index 1 gives
 * 1, while -w at 2 with its value apart gives 3.
 */
#include "driver/switches.h"

#include <gtest/gtest.h>

namespace vok {
namespace {

TEST(Switches, ValuesMayBeJoinedOrApart) {
  const struct {
    std::vector<std::string> arguments;
    // The instance is -1 when no -A is given, and 0 for an -A with no number after it.
    Switches expected;
  } kCases[] = {
      {{}, {-1, {}, {}, {}, {}}},
      {{"-a7"}, {7, {}, {}, {}, {}}},
      {{"-A1", "-A", "23"}, {23, {}, {}, {}, {}}},
      {{"-A", "-Wone", "-w", "two words"}, {0, {"one", "two words"}, {1, 3}, {}, {}}},
      {{"-A1-Wone"}, {1, {"one"}, {0}, {}, {}}},
      {{"-A", "1-w", "two"}, {1, {"two"}, {2}, {}, {}}},
      {{"97"}, {-1, {}, {}, "97", {}}},
      {{"-A", "n.txt"}, {0, {}, {}, "n.txt", {}}},
      {{"-W", "5", "97", "-A2"}, {2, {"5"}, {1}, "97", {}}},
      {{"-W", "No", "-wn", "-W"}, {-1, {"No", "n", ""}, {1, 2, 3}, {}, {}}},
      {{"-x", "-", "-A3x", "-A99999999999", "1", "2"},
       {3, {}, {}, "1", {"-x", "-", "-A3x", "-A99999999999", "2"}}},
  };
  for (const auto& [arguments, expected] : kCases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Switches switches = ParseSwitches(arguments);
    EXPECT_EQ(switches.instance, expected.instance);
    EXPECT_EQ(switches.folders, expected.folders);
    EXPECT_EQ(switches.folder_arguments, expected.folder_arguments);
    EXPECT_EQ(switches.number, expected.number);
    EXPECT_EQ(switches.unknown, expected.unknown);
  }
}

}  // namespace
}  // namespace vok
