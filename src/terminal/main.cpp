// The Linux program. It runs the worker at once, on the main thread, and ends when the worker ends.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/control.h"
#include "driver/folder_claim.h"
#include "driver/messages.h"
#include "driver/one_number.h"
#include "driver/run_settings.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "driver/text.h"
#include "driver/worker.h"
#include "platform/files.h"
#include "terminal/screen.h"

namespace vok {
namespace {

constexpr std::chrono::seconds kPowerCheckInterval{10};

void PrintUsage(const std::string& settings_file) {
  PrintToScreen(Format(R"(Usage: vok [-A instance] [-W folder] [number | number-file]

With a number, prints 1 if it is a probable prime and 0 if it is not.
Without, tests the NewPGen candidate file that these lines in %s name:

  PgenInputFile=candidates.txt
  PgenOutputFile=primes.txt
  WorkDone=0

For a further file, set PgenLine=1 as well.
)",
                       settings_file.c_str()));
}

int Fail(const std::string& message) {
  PrintToScreen(message + '\n');
  return kExitFailure;
}

void HandleSignals() {
  struct sigaction stop {};
  stop.sa_handler = [](int) { gStopRequested = true; };
  stop.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &stop, nullptr);
  // Whoever starts the program with nohup wants it to outlive the terminal.
  struct sigaction inherited {};
  sigaction(SIGHUP, nullptr, &inherited);
  if (inherited.sa_handler != SIG_IGN) sigaction(SIGHUP, &stop, nullptr);
  // A closed pipe or a limit on file sizes is to fail a write, not to end the process before it has saved.
  for (const int signal : {SIGPIPE, SIGXFSZ}) std::signal(signal, SIG_IGN);
}

/// Linux sends no notice when the power changes, so the worker is told to look at intervals.
void RemindOfPower(std::stop_token end) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any timer;
  while (!timer.wait_for(lock, end, kPowerCheckInterval, [&] { return end.stop_requested(); })) {
    gPowerCheckPending = true;
  }
}

int RunWorker() {
  gEndsWithTheWork = true;
  MarkWorkerStart();
  HandleSignals();
  const std::jthread reminder = gRunOnBattery ? std::jthread() : std::jthread(RemindOfPower);
  WorkerThreadProc();
  if (!gCommandLineNumber) ReportUnwrittenSettings();
  return gRequestedExitCode == kExitDone && gFailureReported ? kExitFailure : gRequestedExitCode;
}

int Run(const Switches& switches) {
  if (!switches.unknown.empty()) {
    PrintToScreen("Unknown argument: " + switches.unknown.front() + '\n');
    PrintUsage("vok.ini");
    return kExitFailure;
  }
  for (const std::string& folder : switches.folders) {
    if (!EnterFolder(folder)) return Fail("Cannot enter the folder \"" + folder + "\".");
  }
  // The lock is taken where the work is done, on the settings file that the names lead to, which is the file
  // that the settings are read from and written to until the end.
  SetupFileNames(switches.instance);
  if (const std::optional<std::string> refusal =
          ClaimSettingsFile(SettingsFileOf(gSettingsFileName), switches.number.has_value()))
    return Fail(*refusal);
  const struct Claimed {
    ~Claimed() { ReleaseSettingsFile(); }
  } claimed;

  LoadSettings();
  gCommandLineNumber = switches.number;
  if (gCommandLineNumber || !IsWorkDone()) return RunWorker();

  PrintUsage(gSettingsFileName);
  return gFailureReported ? kExitFailure : kExitDone;
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) {
  try {
    return vok::Run(vok::ParseSwitches(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const std::bad_alloc&) {
    // As the command line, the settings or the processor's description were read. A test runs out of memory
    // in its own way, with a message of its own.
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, vok::kNoMemoryLeft.data(), vok::kNoMemoryLeft.size());
    return vok::kExitFailure;
  }
}
