// The Windows side of durable files.
#include "platform/files.h"

#include <gtest/gtest.h>

#include "app/substitute.h"
#include "app/test_folder.h"
#include "driver/files.h"

namespace vok::test {
namespace {

TEST(Files, ARenameOutwaitsAReaderOfTheOldFile) {
  const TestFolder folder;
  folder.Write("file", "old");
  folder.Write("temporary", "new");
  static File reader;
  reader = OpenFile(folder / "file", Access::kRead);
  const Substitute pause(&Sleep, [](DWORD) { reader.reset(); });

  EXPECT_TRUE(RenameOver(folder / "temporary", folder / "file"));
  EXPECT_FALSE(RenameOver(folder / "temporary", folder / "file"));
  EXPECT_EQ(folder.Read("file"), "new");
}

TEST(Files, ACutKeepsTheFirstBytes) {
  const TestFolder folder;
  folder.Write("file", "whole\r\nhal");
  EXPECT_TRUE(CutFile(folder / "file", 7));
  EXPECT_EQ(folder.Read("file"), "whole\r\n");
}

TEST(Files, OneFileHasManyNames) {
  const TestFolder folder;
  folder.Write("in.txt", "");
  EXPECT_TRUE(IsSameFile(folder / "in.txt", folder / "sub/../IN.TXT"));
  EXPECT_FALSE(IsSameFile(folder / "in.txt", folder / "out.txt"));
}

}  // namespace
}  // namespace vok::test
