#include "driver/line_breaker.h"

#include <utility>

namespace vok {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

/// Where the first line of a text too long for one line ends, and where the next line begins.
struct Break {
  std::size_t end, next;
};

Break FirstBreak(std::string_view line) {
  // A space just past the line's end is passed over: the line would be full, which only a cut in a name is.
  for (std::size_t space = line.find_last_of(' ', kScreenLineWidth - 1); space != line.npos && space > 0;
       space = line.find_last_of(' ', space - 1)) {
    const char before = line[space - 1];
    if (before != ' ' && !IsSeparator(before)) return {space, space + 1};
  }
  const std::size_t separator = line.substr(0, kScreenLineWidth).find_last_of("/\\");
  if (separator != line.npos) return {separator + 1, separator + 1};
  return {kScreenLineWidth, kScreenLineWidth};
}

/// Appends the lines that fit, each with its '\n', and returns the rest, which fits one line.
std::string_view BreakOff(std::string& lines, std::string_view line) {
  while (line.size() > kScreenLineWidth) {
    const Break at = FirstBreak(line);
    lines.append(line.substr(0, at.end)) += '\n';
    line.remove_prefix(at.next);
  }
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

}  // namespace vok
