/*
 * Runs a program as a forked child whose output streams go to files that can be reread at any
 * time. Reap alone collects the child and stores its status, so waiting, polling and ending may
 * follow one another in any order.
 */
#include "terminal/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/work_folder.h"

namespace vok::test {

using namespace std::chrono_literals;

Process::Process(std::vector<std::string> arguments, const std::function<void()>& prepare,
                 const std::string& program) {
  static int processes = 0;
  stem_ = "process" + std::to_string(++processes);
  arguments.insert(arguments.begin(), program);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  // The pointers refer into `arguments`, so they are taken after the insertion; execv needs the
  // closing null.
  pointers.push_back(nullptr);

  id_ = fork();
  if (id_ < 0) throw std::runtime_error("cannot fork");
  if (id_ > 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // An ignored SIGHUP would survive execv, as when the tests run under nohup.
  std::signal(SIGHUP, SIG_DFL);
  dup2(creat((stem_ + ".out").c_str(), S_IRWXU), STDOUT_FILENO);
  dup2(creat((stem_ + ".err").c_str(), S_IRWXU), STDERR_FILENO);
  if (prepare) prepare();
  execv(pointers[0], pointers.data());
  _exit(127);
}

Process::~Process() { End(SIGKILL); }

std::string Process::output() const { return Read(stem_ + ".out"); }
std::string Process::screen() const { return Read(stem_ + ".err"); }

bool Process::WaitForScreen(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  for (;; std::this_thread::sleep_for(1ms)) {
    // Reaping precedes reading, so text written just before the exit is still found.
    Reap(WNOHANG);
    if (screen().find(text) != std::string::npos) return true;
    if (exit_code_ || std::chrono::steady_clock::now() > deadline) return false;
  }
}

int Process::End(int signal) {
  // Once collected, the id may belong to another process.
  if (!exit_code_) kill(id_, signal);
  return Wait();
}

int Process::Wait() {
  Reap(0);
  return exit_code_.value();
}

void Process::Reap(int options) {
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child runs.
  if (exit_code_ || waitpid(id_, &status, options) != id_) return;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace vok::test
