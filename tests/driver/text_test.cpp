// The screen lines of a message: what the window keeps of each, and that nothing is lost.
#include <gtest/gtest.h>

#include <string>

#include "driver/text.h"

namespace vok {
namespace {

// A width of 20 shows each way that a line is broken; the window's own width only makes the text longer.
TEST(ScreenLines, ALongLineBreaksAtASpaceThenAtASeparatorAndLosesNothing) {
  const struct {
    const char* what;
    std::string text, lines;
  } kCases[] = {
      {"short lines stay", "one\ntwo\n", "one\ntwo\n"},
      {"at the last space that fits", "aaaa bbbb cccc dddd eeee", "aaaa bbbb cccc dddd\neeee"},
      {"a space just past the end", "aaaaaaaaaaaaaaaaaaaa bbbb", "aaaaaaaaaaaaaaaaaaaa\nbbbb"},
      {"doubled spaces leave none at the end", "aaaaaaaaaaaaaa  bbbbbbbbbb", "aaaaaaaaaaaaaa\nbbbbbbbbbb"},
      {"a name after its separators", "in /home/me/folder/vok.ini.", "in\n/home/me/folder/\nvok.ini."},
      {"a Windows name", "C:\\Users\\me\\Documents\\vok.ini", "C:\\Users\\me\\\nDocuments\\vok.ini"},
      {"a word without separators where the line is full", std::string(45, 'x'),
       std::string(20, 'x') + '\n' + std::string(20, 'x') + '\n' + std::string(5, 'x')},
      {"each line of several", std::string(25, 'y') + "\nz " + std::string(20, 'z'),
       std::string(20, 'y') + "\nyyyyy\nz\n" + std::string(20, 'z')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string lines = InScreenLines(c.text, 20);
    EXPECT_EQ(lines, c.lines);
    for (const std::string_view line : Split(lines, '\n')) EXPECT_LE(line.size(), 20u) << line;
  }
}

}  // namespace
}  // namespace vok
