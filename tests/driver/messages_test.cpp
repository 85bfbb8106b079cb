/*
 * Checks how text reaches the results file and the log: when a time stamp goes before it, and what
 * the files and the screen hold when an opening or a write fails. The world's clock moves only
 * when a test moves it, so the stamps can be written out in full. An error with the results file
 * goes to the screen and the log as well.
 */
#include "driver/messages.h"

#include "driver/harness.h"

namespace vok::test {
namespace {

using Messages = DriverTest;

TEST_F(Messages, ResultsAreStampedWhenMoreThanFiveMinutesHavePassed) {
  // The third step comes 301 seconds after the stamp of 05:31:11 and gets a new one, while exactly
  // 300 does not. The last step sets the clock back by 1000 seconds, which adds no stamp either.
  for (const int seconds_later : {0, 300, 1, -1000}) {
    world.calendar_ms += seconds_later * 1000;
    EXPECT_TRUE(AppendToResults("text\n"));
  }
  EXPECT_EQ(Read("results.txt"),
            "[Mon Dec 21 05:31:11 2026]\ntext\ntext\n[Mon Dec 21 05:36:12 2026]\ntext\ntext\n");
  EXPECT_EQ(world.screen, "");
}

TEST_F(Messages, AResultsFileThatCannotBeOpenedIsLogged) {
  std::filesystem::create_directory("results.txt");
  EXPECT_FALSE(AppendToResults("text\n"));
  EXPECT_EQ(world.screen, "Error opening the results file.\n");
  EXPECT_EQ(Read("prime.log"), "[Mon Dec 21 05:31:11 2026 - ver 3.0]\nError opening the results file.\n");
  EXPECT_TRUE(gFailureReported);
}

TEST_F(Messages, AFullDiskLeavesNoHalfLine) {
  AppendToResults("first\n");
  {
    // The stamp's line takes 27 bytes and "first" 6, so 7 of the 40 remain for a text of 24: the
    // write can begin but not end, and what it began must not stay.
    const FullDisk full(40);
    EXPECT_FALSE(AppendToResults("RES64: 0123456789ABCDEF\n"));
  }
  EXPECT_THAT(Read("results.txt"), EndsWith("]\nfirst\n"));
  EXPECT_EQ(world.screen, "Error writing the results file.\n");
}

TEST_F(Messages, WhatAKillOrAFailedWriteLeftOfALineStaysALineOfItsOwn) {
  Write("results.txt", "[Mon Dec 21 05:31:11 2026]\n3*2^2209+1 is not prime.  RES6");
  Write("prime.log", "[Mon Dec 21 05:31:11 2026 - ver 3.0]\nError writing the res");
  EXPECT_TRUE(AppendToResults("3*3*2^2209+1 is not prime.\n"));
  AppendToLog("Error writing the results file.\n");
  EXPECT_THAT(Lines(Read("results.txt")),
              ElementsAre(_, "3*2^2209+1 is not prime.  RES6", _, "3*3*2^2209+1 is not prime."));
  EXPECT_THAT(Lines(Read("prime.log")),
              ElementsAre(_, "Error writing the res", _, "Error writing the results file."));
}

TEST_F(Messages, AFullLogTakesOnlyTheNoticeAndThenNothing) {
  const std::string notice = "Prime.log file full.  Please delete it.\n";
  const struct {
    size_t size;
    std::string shown, added;
  } kCases[] = {
      {249'999, "text\n", "[Mon Dec 21 05:31:11 2026 - ver 3.0]\ntext\n"},
      {250'000, "text\n" + notice, notice},
      {251'000, "text\n" + notice, ""},
  };
  for (const auto& c : kCases) {
    Restart();
    // The file is exactly `size` bytes long, so `substr` below gives just what was added.
    Write("prime.log", std::string(c.size - 1, '.') + '\n');
    AppendToLog("text\n");
    EXPECT_EQ(world.screen, c.shown) << c.size;
    EXPECT_EQ(Read("prime.log").substr(c.size), c.added) << c.size;
  }
}

TEST_F(Messages, ALogThatCannotBeOpenedIsReported) {
  std::filesystem::create_directory("prime.log");
  AppendToLog("text\n");
  EXPECT_EQ(world.screen, "text\nUnable to open log file.\n");
}

}  // namespace
}  // namespace vok::test
