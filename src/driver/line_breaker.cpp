#include "driver/line_breaker.h"

#include <optional>
#include <utility>

#include "platform/names.h"

namespace vok {
namespace {

bool IsSeparator(std::string_view letter) { return letter == "/" || letter == "\\"; }

/// Where the first line of a text too long for one line ends, and where the next line begins.
struct Break {
  std::size_t end, next;
};

/// The first break of a line, read letter by letter up to the first that does not fit; none where the line
/// fits whole.
std::optional<Break> FirstBreak(std::string_view line) {
  std::optional<std::size_t> space, separator;
  std::string_view last;                            // the letter before the one at `at`
  std::size_t last_column = 0, at = 0, column = 0;  // the columns before each
  for (; at < line.size(); at += last.size()) {
    const Letter letter = LetterAt(line, at);
    if (column + letter.columns > kScreenLineWidth) break;
    const std::string_view here = line.substr(at, letter.bytes);
    // A space with more before it would leave a line that is taken for full.
    if (here == " " && column < kFullLineWidth && at > 0 && last != " " && !IsSeparator(last)) space = at;
    if (IsSeparator(here)) separator = at + 1;
    last = here;
    last_column = std::exchange(column, column + letter.columns);
  }
  if (at == line.size()) return std::nullopt;
  if (space) return Break{*space, *space + 1};
  if (separator) return Break{*separator, *separator};
  // A space that would end a full line could not be seen there: it begins the next line, and the line is full
  // without it.
  if (last == " " && last_column >= kFullLineWidth) at -= 1;
  return Break{at, at};
}

/// Appends the lines that fit, each with its '\n', and returns the rest, which fits one line.
std::string_view BreakOff(std::string& lines, std::string_view line) {
  for (std::optional<Break> at; (at = FirstBreak(line)); line.remove_prefix(at->next))
    lines.append(line.substr(0, at->end)) += '\n';
  return line;
}

}  // namespace

std::string LineBreaker::Add(std::string_view text) {
  std::string lines;
  std::string line = std::exchange(unfinished_, {});
  for (std::size_t end; (end = text.find('\n')) != text.npos; text.remove_prefix(end + 1)) {
    line += text.substr(0, end);
    const std::string_view last = BreakOff(lines, line);
    lines.append(last) += '\n';
    line.clear();
  }
  line += text;
  unfinished_ = BreakOff(lines, line);
  return lines;
}

std::string LineBreaker::Finish() {
  std::string line = std::exchange(unfinished_, {});
  return line.empty() ? line : line + '\n';
}

}  // namespace vok
