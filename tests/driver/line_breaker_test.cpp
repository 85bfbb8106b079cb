// The lines that the screen gets of a text: each fits a line of the window, and the lines joined back, as
// the guide tells a user to join them, give the text.
#include <gtest/gtest.h>

#include <string>

#include "driver/line_breaker.h"
#include "driver/text.h"

namespace vok {
namespace {

std::string Letters(std::size_t count, char c) { return std::string(count, c); }

/// The lines of one text joined back: a line that ends in a separator or holds all 127 characters goes on
/// directly, any other after one space.
std::string Joined(const std::string& lines) {
  const std::string_view text = std::string_view(lines).substr(0, lines.size() - 1);
  std::string joined;
  for (const std::string_view line : Split(text, '\n')) {
    const bool directly = line.ends_with('/') || line.ends_with('\\') || line.size() == 127;
    joined.append(line) += directly ? "" : " ";
  }
  return joined.substr(0, joined.size() - (joined.ends_with(' ') ? 1 : 0));
}

// Each case is one line; it is given in two pieces cut at every place, as the driver may print a line, and
// the lines must come out the same.
TEST(LineBreaker, ALongLineBreaksAtASpaceThenAfterASeparatorThenWhereItIsFull) {
  const struct {
    const char* what;
    std::string text, lines;
  } kCases[] = {
      {"a line that fits stays whole", Letters(127, 'a'), Letters(127, 'a') + '\n'},
      {"at the last space that fits", Letters(100, 'a') + ' ' + Letters(20, 'b') + ' ' + Letters(30, 'c'),
       Letters(100, 'a') + ' ' + Letters(20, 'b') + '\n' + Letters(30, 'c') + '\n'},
      {"at a space in the last place that leaves room", Letters(126, 'a') + " bbbb",
       Letters(126, 'a') + "\nbbbb\n"},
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
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.text + '\n';
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      LineBreaker breaker;
      std::string lines = breaker.Add(text.substr(0, cut));
      lines += breaker.Add(text.substr(cut));
      EXPECT_EQ(lines, c.lines) << "given in pieces cut after " << cut;
      if (lines != c.lines) break;
    }
    for (const std::string_view line : Split(c.lines, '\n')) EXPECT_LE(line.size(), 127u) << line;
    EXPECT_EQ(Joined(c.lines), c.text);
  }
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
