// Names taken apart and put together byte for byte, whatever the bytes above 0x7F are.
#include "platform/names.h"

#include <gtest/gtest.h>

namespace vok::test {
namespace {

TEST(Names, AreTakenApartAtTheLastSeparatorWithTheRootKeptWhole) {
  const struct {
    const char *name, *folder, *last;
  } kCases[] = {
      {"vok.ini", "", "vok.ini"},
      {"W/vok.ini", "W", "vok.ini"},
      {"/vok.ini", "/", "vok.ini"},
      {"/", "/", ""},
      {"//vok.ini", "/", "vok.ini"},
      {"a//b", "a", "b"},
      {"a/b/", "a/b", ""},
      {"/home/me/../W/./vok.ini", "/home/me/../W/.", "vok.ini"},
      {"M\xFCller Stra\xDF"
       "e/R\xE9glages \x96 \xE9t\xE9/r\xE9"
       "el.ini",
       "M\xFCller Stra\xDF"
       "e/R\xE9glages \x96 \xE9t\xE9",
       "r\xE9"
       "el.ini"},
      {"\xFC/\xFF\xFE", "\xFC", "\xFF\xFE"},
      // A backslash is a letter of a name on Linux.
      {"C:\\W\\vok.ini", "", "C:\\W\\vok.ini"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FolderPart(c.name), c.folder) << c.name;
    EXPECT_EQ(LastPart(c.name), c.last) << c.name;
  }
}

TEST(Names, ArePutTogetherWithOneSeparator) {
  const struct {
    const char *folder, *last, *name;
  } kCases[] = {
      {"", "vok.ini", "vok.ini"},
      {".", "vok.ini", "./vok.ini"},
      {"/", "vok.ini", "/vok.ini"},
      {"W/", "vok.ini", "W/vok.ini"},
      {"M\xFCller", "\xE9t\xE9 \x96 1", "M\xFCller/\xE9t\xE9 \x96 1"},
  };
  for (const auto& c : kCases) EXPECT_EQ(NameIn(c.folder, c.last), c.name) << c.folder << " " << c.last;
}

}  // namespace
}  // namespace vok::test
