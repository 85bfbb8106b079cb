// The temporary files of the Windows program, which may run as a service with the rights of the system.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/substitute.h"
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

TEST(TemporaryFiles, ALinkPlantedJustAfterTheRemovalIsNotWrittenThrough) {
  static const TestFolder* folder = nullptr;
  const TestFolder here;
  folder = &here;
  here.Write("elsewhere", "precious");
  // Read from the import table at run time, before the substitute is in its slot. A constant would be the
  // table's stub, which would lead to the substitute again.
  static decltype(&DeleteFileA) real_delete;
  real_delete = &DeleteFileA;
  // Whoever plants the link may come between the removal and the creation.
  const Substitute plant(&DeleteFileA, [](LPCSTR name) -> BOOL {
    const BOOL deleted = real_delete(name);
    CreateHardLinkA(name, (*folder / "elsewhere").c_str(), nullptr);
    return deleted;
  });
  for (const auto& [name, temporary] :
       {std::pair{"vok.ini", "vok.ini.tmp"}, std::pair{"z0012345", "y0012345"}}) {
    EXPECT_FALSE(ReplaceWholeFile(here / name, here / temporary, "new", Content::kText)) << temporary;
  }
  EXPECT_EQ(here.Read("elsewhere"), "precious");
}

}  // namespace
}  // namespace vok::test
