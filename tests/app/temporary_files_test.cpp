// The temporary files of the Windows program, which may run as a service with the rights of the system.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/test_folder.h"
#include "driver/files.h"
#include "driver/settings.h"

namespace vok::test {
namespace {

TEST(TemporaryFiles, ALinkPlacedAtTheNameLeadsNoWritingElsewhere) {
  const TestFolder folder;
  folder.Write("elsewhere", "precious");
  // A hard link needs no rights, unlike a symbolic one.
  for (const char* temporary : {"vok.ini.tmp", "y0012345"}) {
    ASSERT_TRUE(CreateHardLinkA((folder / temporary).c_str(), (folder / "elsewhere").c_str(), nullptr))
        << temporary;
  }
  SettingSetInt(folder / "vok.ini", "A", 1);
  EXPECT_TRUE(ReplaceWholeFile(folder / "z0012345", folder / "y0012345", "save", Content::kBinary));
  EXPECT_EQ(folder.Read("elsewhere"), "precious");
  EXPECT_EQ(folder.Read("vok.ini"), "A=1\r\n");
  EXPECT_EQ(folder.Read("z0012345"), "save");
}

}  // namespace
}  // namespace vok::test
