// The lines that the screen gets of a text: each fits a line of the window, and the lines joined back, as
// the guide tells a user to join them, give the text. The rows of each encoding are written out letter by
// letter, and run where the system's text is in that encoding: UTF-8 on Linux, code page 932 on a Japanese
// Windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/line_breaker.h"
#include "driver/system_encoding.h"
#include "driver/text.h"

namespace vok {
namespace {

std::string Letters(std::size_t count, char c) { return std::string(count, c); }

std::string Repeat(std::string_view letters, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += letters;
  return text;
}

/// The letters of a line as the encoding writes them, each with the columns that the screen gives it.
std::vector<std::pair<std::string_view, std::size_t>> LettersOf(std::string_view line, Encoding encoding) {
  std::vector<std::pair<std::string_view, std::size_t>> letters;
  for (std::size_t at = 0, length; at < line.size(); at += length) {
    const auto byte = static_cast<unsigned char>(line[at]);
    length = 1;
    if (encoding == Encoding::kUtf8) {
      while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xC0) == 0x80)
        ++length;
    } else if (encoding == Encoding::kCodePage932 && ((byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0)) {
      length = 2;
    }
    letters.emplace_back(line.substr(at, length), encoding == Encoding::kCodePage932 ? length : 1);
  }
  return letters;
}

std::size_t ColumnsOf(std::string_view line, Encoding encoding) {
  std::size_t columns = 0;
  for (const auto& letter : LettersOf(line, encoding)) columns += letter.second;
  return columns;
}

/// The lines of one text joined back: a line that ends in a separator or holds 126 or 127 columns goes on
/// directly, any other after one space.
std::string Joined(const std::string& lines, Encoding encoding) {
  const std::string_view text = std::string_view(lines).substr(0, lines.size() - 1);
  std::string joined;
  for (const std::string_view line : Split(text, '\n')) {
    const auto letters = LettersOf(line, encoding);
    const bool separator = !letters.empty() && (letters.back().first == "/" || letters.back().first == "\\");
    joined.append(line) += separator || ColumnsOf(line, encoding) >= 126 ? "" : " ";
  }
  return joined.substr(0, joined.size() - (joined.ends_with(' ') ? 1 : 0));
}

struct Case {
  const char* what;
  std::string text, lines;
};

// Each case is one line; it is given in two pieces cut at every byte, as the driver may print a line, and
// the lines must come out the same.
void ExpectBroken(const std::vector<Case>& cases, Encoding encoding) {
  if (!SystemTextIsIn(encoding)) GTEST_SKIP() << "the system's text is in another encoding";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.text + '\n';
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      LineBreaker breaker;
      std::string lines = breaker.Add(text.substr(0, cut));
      lines += breaker.Add(text.substr(cut));
      EXPECT_EQ(lines, c.lines) << "given in pieces cut after " << cut;
      if (lines != c.lines) break;
    }
    for (const std::string_view line : Split(c.lines, '\n')) {
      EXPECT_LE(ColumnsOf(line, encoding), 127u) << line;
      EXPECT_LE(line.size(), encoding == Encoding::kUtf8 ? 4 * 127u : 127u) << line;
    }
    EXPECT_EQ(Joined(c.lines, encoding), c.text);
  }
}

TEST(LineBreaker, ALongLineBreaksAtASpaceThenAfterASeparatorThenWhereItIsFull) {
  ExpectBroken(
      {
          {"a line that fits stays whole", Letters(127, 'a'), Letters(127, 'a') + '\n'},
          {"at the last space that fits", Letters(100, 'a') + ' ' + Letters(20, 'b') + ' ' + Letters(30, 'c'),
           Letters(100, 'a') + ' ' + Letters(20, 'b') + '\n' + Letters(30, 'c') + '\n'},
          {"at a space in the last place that leaves room", Letters(125, 'a') + " bbbb",
           Letters(125, 'a') + "\nbbbb\n"},
          {"not at a space that would leave a line taken for full", Letters(126, 'a') + " bbbb",
           Letters(126, 'a') + "\n bbbb\n"},
          {"not at a space just past the end, which would fill the line", Letters(127, 'a') + " bbbb",
           Letters(127, 'a') + "\n bbbb\n"},
          {"the other spaces of a run stay", "in /" + Letters(102, 'a') + "/A  two  spaces   two  spaces",
           "in /" + Letters(102, 'a') + "/A  two  spaces\n  two  spaces\n"},
          {"a run that the end cuts breaks at its first space", Letters(120, 'a') + Letters(10, ' ') + "b",
           Letters(120, 'a') + '\n' + Letters(9, ' ') + "b\n"},
          {"a name after its separators", "in /" + Letters(60, 'a') + '/' + Letters(80, 'b'),
           "in\n/" + Letters(60, 'a') + "/\n" + Letters(80, 'b') + '\n'},
          {"a separator in the last place", "/" + Letters(125, 'a') + '/' + Letters(10, 'b'),
           "/" + Letters(125, 'a') + "/\n" + Letters(10, 'b') + '\n'},
          {"not at a separator just past the end", "C:\\" + Letters(124, 'a') + '\\' + Letters(10, 'b'),
           "C:\\\n" + Letters(124, 'a') + "\\\n" + Letters(10, 'b') + '\n'},
          {"not at a space after a separator", "C:\\" + Letters(100, 'a') + "\\ " + Letters(40, 'b'),
           "C:\\" + Letters(100, 'a') + "\\\n " + Letters(40, 'b') + '\n'},
          {"a name without separators where the line is full", "in " + Letters(300, 'a'),
           "in\n" + Letters(127, 'a') + '\n' + Letters(127, 'a') + '\n' + Letters(46, 'a') + '\n'},
      },
      Encoding::kAscii);
}

// A letter of UTF-8 is one character of the terminal, however many bytes it has.
TEST(LineBreaker, InUtf8ALineBreaksBetweenLettersAndCountsEachOnce) {
  const std::string e120 = Repeat("é", 120);
  ExpectBroken(
      {
          {"a folder of 120 é after its separators", "Cannot enter the folder /home/" + e120 + "/W.",
           "Cannot enter the folder\n/home/" + e120 + "/\nW.\n"},
          {"letters of two, three and four bytes where the line is full", "/" + Repeat("é€😀", 50),
           "/\n" + Repeat("é€😀", 42) + "é\n€😀" + Repeat("é€😀", 7) + '\n'},
          {"at a space with 125 letters before it", Repeat("é", 125) + " " + Repeat("é", 10),
           Repeat("é", 125) + '\n' + Repeat("é", 10) + '\n'},
          {"not at a space with 126 letters before it", Repeat("é", 126) + " " + Repeat("é", 10),
           Repeat("é", 126) + "\n " + Repeat("é", 10) + '\n'},
      },
      Encoding::kUtf8);
}

// A letter of two bytes takes two of the window's 127 columns, and its second byte may be that of '\'.
TEST(LineBreakerInCodePage932, ALineBreaksBetweenLettersAndOnlyAtSeparatorsOfTheirOwn) {
  const std::string ta =
      "\x93"
      "c";  // 田
  // ソ, 表, 能 and 十, each with a second byte 5C
  const std::string so_hyo_no_ju =
      "\x83\x5C"
      "\x95\x5C"
      "\x94\x5C"
      "\x8F\x5C";
  const std::string half_width_a = "\xB1";  // ｱ, of one byte
  ExpectBroken(
      {
          {"a name of 70 田 where the line is full, at 126 columns", "in C:\\" + Repeat(ta, 70),
           "in\nC:\\\n" + Repeat(ta, 63) + '\n' + Repeat(ta, 7) + '\n'},
          {"a letter of one byte fills the last column", "C:\\a" + Repeat(ta, 70),
           "C:\\\na" + Repeat(ta, 63) + '\n' + Repeat(ta, 7) + '\n'},
          {"a half-width letter takes one column", "C:\\" + Repeat(half_width_a, 130),
           "C:\\\n" + Repeat(half_width_a, 127) + '\n' + Repeat(half_width_a, 3) + '\n'},
          {"a second byte 5C is no separator", "C:\\" + Repeat(so_hyo_no_ju, 10) + Letters(60, 'x'),
           "C:\\\n" + Repeat(so_hyo_no_ju, 10) + Letters(47, 'x') + '\n' + Letters(13, 'x') + '\n'},
          {"at a space after a letter with a second byte 5C",
           Letters(100, 'a') + "\x83\x5C " + Letters(40, 'b'),
           Letters(100, 'a') + "\x83\x5C\n" + Letters(40, 'b') + '\n'},
          {"a space before a letter of two that would not fit", Letters(126, 'a') + ' ' + Repeat(ta, 10),
           Letters(126, 'a') + "\n " + Repeat(ta, 10) + '\n'},
      },
      Encoding::kCodePage932);
}

// A line is given out once it is finished or too long for one line; its rest waits.
TEST(LineBreaker, ALineBuiltInPiecesWaitsUntilItIsFinishedOrBroken) {
  LineBreaker breaker;
  EXPECT_EQ(breaker.Add("one\n\ntw"), "one\n\n");
  EXPECT_EQ(breaker.Add("o\n" + Letters(100, 'a')), "two\n");
  EXPECT_EQ(breaker.Add(" " + Letters(50, 'b')), Letters(100, 'a') + '\n');
  EXPECT_EQ(breaker.Add(" " + Letters(20, 'c')), "");
  EXPECT_EQ(breaker.Add("\n"), Letters(50, 'b') + ' ' + Letters(20, 'c') + '\n');
}

}  // namespace
}  // namespace vok
