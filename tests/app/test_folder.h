// A fresh folder for each test, and waiting with a time limit.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vok::test {

inline constexpr unsigned kTimeLimitMs = 120'000;

/// Serves this thread's messages until the condition holds. At the time limit it throws, which fails the
/// test.
void WaitUntil(const std::string& what, const std::function<bool()>& condition);

bool Contains(const std::string& text, const std::string& part);

/// Where the screen's lines, from `from` on, show the whole text: each break between two lines stands for a
/// space of the text or falls inside a word, and nothing is cut or lost. Where the lines end; npos if they
/// show something else.
inline size_t EndOfText(const std::string& screen, size_t from, const std::string& text) {
  size_t at = from, i = 0;
  while (i < text.size() && at < screen.size()) {
    if (screen[at] == text[i] || (screen[at] == '\n' && text[i] == ' ')) {
      ++at, ++i;
    } else if (screen[at] == '\n' && text[i] != '\n') {
      ++at;
    } else {
      return std::string::npos;
    }
  }
  return i == text.size() ? at : std::string::npos;
}

/// Whether the screen shows the whole text somewhere, broken into lines or not.
inline bool ShowsWhole(const std::string& screen, const std::string& text) {
  for (size_t at = 0; at < screen.size(); ++at) {
    if (EndOfText(screen, at, text) != std::string::npos) return true;
  }
  return false;
}

/// Whether the screen's last lines show the whole text.
inline bool EndsWithWhole(const std::string& screen, const std::string& text) {
  for (size_t line = 0; line < screen.size(); line = screen.find('\n', line) + 1) {
    if (EndOfText(screen, line, text) == screen.size()) return true;
    if (screen.find('\n', line) == std::string::npos) break;
  }
  return false;
}

class TestFolder {
 public:
  /// Named after the running test, with a space in it, and emptied. It stays afterwards, to be looked into.
  explicit TestFolder(const std::string& suffix = "");

  /// A folder within this one, which must be there already.
  TestFolder In(const std::string& name) const { return TestFolder(*this / name, 0); }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + '\\' + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  /// Empty when there is no such file.
  std::string Read(const std::string& name) const;
  void WaitForText(const std::string& name, const std::string& text) const;
  bool HasSaveFile() const;

  /// Writes the lines, and behind them settings that suit the tests. The first line of a key counts.
  void WriteSettings(const std::string& lines, const std::string& name = "vok.ini") const;
  /// The key's value in the settings file, or "none".
  std::string Setting(const std::string& key, const std::string& name = "vok.ini") const;
  void WaitForSetting(const std::string& key, const std::string& value) const;

  /// Runs the commands with the Linux shell in the folder, and waits for their end. Only so can a test make
  /// what Wine cannot: a symbolic link, or a name that differs from another only in case.
  void RunShell(const std::string& commands) const;
  /// Whether a symbolic link stands at the name, which Wine shows as what it leads to. Asked of the shell,
  /// whose files stay in the folder.
  bool IsLink(const std::string& name) const;

  /// Sets up the test of 3*2^n-1 for each exponent, with a mark in the results file every 1000 bits.
  void WriteWork(const std::vector<int>& exponents, const std::string& settings = "",
                 const std::string& settings_name = "vok.ini") const;

 private:
  TestFolder(std::string path, int) : path_(std::move(path)) {}

  std::string path_;
};

/// Runs the shell's commands in the folder once the test ends, however it ends: for what Wine cannot remove,
/// such as a pipe, a device or a link that leads nowhere, which would stop the next run's emptying of the
/// folder.
class ShellAtEnd {
 public:
  ShellAtEnd(const TestFolder& folder, std::string commands)
      : folder_(folder), commands_(std::move(commands)) {}
  ShellAtEnd(const ShellAtEnd&) = delete;
  ShellAtEnd& operator=(const ShellAtEnd&) = delete;
  ~ShellAtEnd();

 private:
  const TestFolder& folder_;
  std::string commands_;
};

/// The names of what the folder holds.
std::set<std::string> NamesIn(const TestFolder& folder);

/// A test of this many bits outlasts the time limit.
inline constexpr int kEndlessExponent = 1'000'000;

}  // namespace vok::test
