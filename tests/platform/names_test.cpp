// Names taken apart and put together byte for byte, whatever the bytes above 0x7F are.
#include "platform/names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/files.h"
#include "support/work_folder.h"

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

// The screen reads the bytes as UTF-8; what is not a whole sequence is read a byte at a time, but for the end
// of a text, which the next may finish.
TEST(Names, AreShownLetterByLetterAsUtf8) {
  const struct {
    const char* text;
    std::size_t bytes;
  } kCases[] = {
      {"a", 1},
      {"\xC3\xA9", 2},          // é
      {"\xE2\x82\xAC", 3},      // €
      {"\xF0\x9F\x98\x80", 4},  // 😀
      {"\xE2\x82", 2},          // € cut short by the end of the text
      {"\xC3"
       "a",
       1},  // a first byte of two before a letter of its own
      {"\xE2\x82"
       "a",
       1},
      {"\xA9\xA9", 1},          // a byte that only follows a first one
      {"\xC0\xAF", 1},          // the bytes of '/' written too long
      {"\xF5\x80\x80\x80", 1},  // beyond the last letter
      {"\xFF", 1},
  };
  for (const auto& c : kCases) {
    const std::string text = std::string("x") + c.text;
    EXPECT_EQ(LetterAt(text, 1).bytes, c.bytes) << c.text;
    EXPECT_EQ(LetterAt(text, 1).columns, 1u) << c.text;
  }
}

// The settings file is dated back as it is written, so that no reading takes the program's own write for
// another program's that may not be done: the date that a reading sees is the one set, and the time of the
// last access is not it.
TEST(Names, AWriteTimeSetIsTheOneThatAReadingSees) {
  const WorkFolder folder;
  Write("vok.ini", "WorkDone=0\n");
  struct stat before {};
  ASSERT_EQ(stat("vok.ini", &before), 0);
  constexpr std::int64_t kMilliseconds = 1'500'000'000'123;
  ASSERT_TRUE(SetWriteTime("vok.ini", kMilliseconds));
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen("vok.ini", "rb"), std::fclose);
  ASSERT_TRUE(file);
  EXPECT_EQ(WriteTimeMilliseconds(StateOf(file.get())), kMilliseconds);
  struct stat after {};
  ASSERT_EQ(stat("vok.ini", &after), 0);
  EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
}

}  // namespace
}  // namespace vok::test
