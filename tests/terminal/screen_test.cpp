// What the terminal shows of the driver's text: the lines of the breaker, in the order that they come, with
// the progress line among them.
#include "driver/screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vok {
namespace {

/// What the standard error gets while `print` runs: a file, so that no terminal's codes come with it.
template <class Print>
std::string Shown(Print print) {
  std::fflush(stderr);
  FILE* const file = std::tmpfile();
  const int terminal = dup(STDERR_FILENO);
  dup2(fileno(file), STDERR_FILENO);
  print();
  std::fflush(stderr);
  dup2(terminal, STDERR_FILENO);
  close(terminal);
  std::string shown(std::ftell(file), '\0');
  std::rewind(file);
  shown.resize(std::fread(shown.data(), 1, shown.size(), file));
  std::fclose(file);
  return shown;
}

TEST(TerminalScreen, ALineBeingBuiltIsShownBeforeTheProgressLine) {
  EXPECT_EQ(Shown([] {
              PrintToScreen("Resuming from line 7");
              ReserveProgressLine();
              RewriteProgressLine("Bit 20000 / 300002\n");
              PrintToScreen("notice\n");
              RewriteProgressLine("Bit 40000 / 300002\n");
            }),
            "Resuming from line 7\nBit 20000 / 300002\nnotice\nBit 40000 / 300002\n");
}

TEST(TerminalScreen, ALineNeverFinishedIsShownAtTheExit) {
  EXPECT_EXIT(
      {
        PrintToScreen("Line 7 of in.txt is done\nExecution halted.");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^Line 7 of in.txt is done\nExecution halted.\n$");
}

}  // namespace
}  // namespace vok
