// The real program as a child process in the current directory.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vok::test {

class Process {
 public:
  /// `prepare` runs in the child, after its output has been sent to files of its own.
  explicit Process(std::vector<std::string> arguments = {}, const std::function<void()>& prepare = {},
                   const std::string& program = VOK_PROGRAM);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t id() const { return id_; }
  std::string output() const;
  std::string screen() const;

  /// False if the process ends, or a minute passes, before the text is on its screen.
  bool WaitForScreen(const std::string& text);
  /// Sends the signal and waits.
  int End(int signal);
  /// The exit code, or minus the signal that killed the process.
  int Wait();

 private:
  void Reap(int options);

  std::string stem_;
  pid_t id_;
  std::optional<int> exit_code_;
};

}  // namespace vok::test
