/*
 * Checks that AppendFile leaves a file whole when a write or a look at its size fails, and that it
 * acts on the file it opened rather than on its name.
 */
#include "driver/files.h"

#include <cerrno>
#include <filesystem>

#include "driver/failing_call.h"
#include "driver/harness.h"

namespace vok::test {
namespace {

using AppendFiles = DriverTest;

// CutBack takes the size to keep, not the bytes to drop: the file has 6 bytes, so 7 would grow it,
// and 2 leaves "3 ".
TEST_F(AppendFiles, ACutBackNeitherGrowsTheFileNorGoesBelowItsStart) {
  Write("file", "3 408\n");
  AppendFile file("file");
  EXPECT_FALSE(file.CutBack(-1));
  EXPECT_FALSE(file.CutBack(7));
  EXPECT_EQ(Read("file"), "3 408\n");
  EXPECT_TRUE(file.CutBack(2));
  EXPECT_EQ(Read("file"), "3 ");
}

TEST_F(AppendFiles, AFileWhoseSizeIsNotKnownTakesNothing) {
  Write("file", "3 408\n");
  // The first look tells that it is a regular file, the second its size.
  FailingCall size("fstat", 1, EIO);
  AppendFile file("file");
  EXPECT_TRUE(size.stop());
  EXPECT_FALSE(file.is_open());
  EXPECT_FALSE(file.Append("3 438\n"));
  EXPECT_EQ(Read("file"), "3 408\n");
}

TEST_F(AppendFiles, WhatIsCutIsTheOpenFileNotTheOneNowAtItsName) {
  for (const bool by_failed_write : {false, true}) {
    Write("results.txt", "first\n");
    AppendFile file("results.txt");
    Write("other", "keep\n");
    std::filesystem::rename("other", "results.txt");
    if (by_failed_write) {
      // The six bytes of "first\n" count towards the limit, so just two of the new line fit before
      // the write fails.
      const FullDisk full(8);
      EXPECT_FALSE(file.Append("3*2^2209+1 is not prime.\n"));
    } else {
      EXPECT_TRUE(file.CutBack(2));
    }
    EXPECT_EQ(Read("results.txt"), "keep\n") << by_failed_write;
  }
}

TEST_F(AppendFiles, ALineIsNeverAddedToTheEndOfAnother) {
  const struct {
    // A line break goes in first only if the last byte is not one; after a lone "\r" it completes
    // the pair.
    std::string before, after;
  } kCases[] = {
      {"", "text\n"},
      {"first\n", "first\ntext\n"},
      {"first\r\n", "first\r\ntext\n"},
      {"first\nRES6", "first\nRES6\ntext\n"},
      {"first\r", "first\r\ntext\n"},
  };
  for (const auto& c : kCases) {
    Write("file", c.before);
    EXPECT_TRUE(AppendFile("file").AppendLine("text\n"));
    EXPECT_EQ(Read("file"), c.after) << c.before;
  }
}

}  // namespace
}  // namespace vok::test
