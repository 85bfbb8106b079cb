#include "terminal/screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "driver/line_breaker.h"
#include "driver/screen.h"
#include "driver/text.h"

namespace vok {
namespace {

/// Guards the lines of the screen: any thread may print.
std::mutex gScreenLock;
LineBreaker gLineBreaker;

/// The rows that the progress line covers directly above the cursor; 0 once other text has followed it.
size_t gProgressRows = 0;

/// The rows that a line with its '\n' takes on the terminal; 0 if there is no terminal.
size_t RowsOf(std::string_view line) {
  constexpr size_t kUsualColumns = 80;
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  const size_t columns = size.ws_col != 0 ? size.ws_col : kUsualColumns;
  return (line.size() - 1 + columns - 1) / columns;
}

/// Writes finished lines below the progress line, which then has text after it. Called with the lock held.
void WriteLines(std::string_view lines) {
  if (lines.empty()) return;
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  gProgressRows = 0;
}

/// At the exit, a line that was never finished is shown all the same.
const struct FinishAtExit {
  ~FinishAtExit() {
    const std::lock_guard lock(gScreenLock);
    WriteLines(gLineBreaker.Finish());
  }
} gFinishAtExit;

}  // namespace

void PrintToScreen(std::string_view text) {
  const std::lock_guard lock(gScreenLock);
  WriteLines(gLineBreaker.Add(text));
}

void ReserveProgressLine() {
  const std::lock_guard lock(gScreenLock);
  gProgressRows = 0;
}

void RewriteProgressLine(std::string_view line) {
  const std::lock_guard lock(gScreenLock);
  // A line still being built is shown, finished, above the progress line rather than after it.
  WriteLines(gLineBreaker.Finish());
  // Up to the first row of the old line, and erase from there on.
  std::string text = gProgressRows == 0 ? "" : Format("\r\033[%zuA\033[J", gProgressRows);
  text.append(line);
  std::fwrite(text.data(), 1, text.size(), stderr);
  gProgressRows = RowsOf(line);
}

void RequestExit(int exit_code) { gRequestedExitCode = exit_code; }

// A terminal has neither a title of ours nor icons.
void ShowProgressTitle(std::string_view) {}
void SetStatusIcon(int) {}
void FlashStatusIcon(int) {}
void AddTrayIconAgain() {}

}  // namespace vok
