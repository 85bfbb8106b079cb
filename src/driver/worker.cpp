#include "driver/worker.h"

#include <cstdint>
#include <new>
#include <string>

#include "driver/candidates.h"
#include "driver/control.h"
#include "driver/messages.h"
#include "driver/one_number.h"
#include "driver/priority.h"
#include "driver/run_settings.h"
#include "driver/save_file.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "driver/text.h"
#include "driver/work_file.h"
#include "fftcore/result_codes.h"
#include "platform/clock.h"

namespace vok {
namespace {

constexpr std::uint64_t kBootingMilliseconds = 300'000;

void WaitForBoot() {
  const std::uint64_t uptime = UptimeMilliseconds();
  if (uptime >= kBootingMilliseconds) return;
  const int seconds_up = static_cast<int>(uptime / 1000);
  const int delay = SettingGetInt(gSettingsFileName, "BootDelay", 90);
  if (delay <= seconds_up) return;
  PrintToScreen(Format("Waiting %d seconds for boot to complete.\n", delay - seconds_up));
  SleepMilliseconds(static_cast<std::uint32_t>(delay - seconds_up) * 1000);
}

void DispatchWork() {
  if (gCommandLineNumber) return RequestExit(TestCommandLineNumber(*gCommandLineNumber));
  // No test is begun whose verdict could not be recorded.
  if (!SettingsNameLeadsToItsFileAgain(gSettingsFileName)) return;
  if (IsWorkDone()) return;

  ApplyWorkerPriority();
  if (SettingGetInt(gSettingsFileName, "Work", 0) == 0) return TestWorkFile();
  ReportFailure("Expression testing not yet implemented.\n");
  SettingSetInt(gSettingsFileName, "WorkDone", 1);
}

void SayWhatComesNext() {
  if (IsWorkDone()) {
    PrintToScreen("Choose Test / Input Data to test more numbers.\n");
  } else if (!SettingsNameLeadsToItsFile(gSettingsFileName)) {
    // Continue goes on only once the name leads back; a start takes whatever it leads to then. The window
    // cuts a long line, so the file that holds the place has a line of its own.
    PrintToScreen("Execution halted.\n");
    const std::string works = SettingsFileAsFoundNow(gSettingsFileName);
    if (works.empty()) {
      PrintToScreen("The folder of this work's settings file is no longer there: exit and start again.\n");
    } else {
      PrintToScreen(Format("The place of this work is kept in %s.\n", works.c_str()));
      PrintToScreen(Format("Make %s lead there again and choose Test/Continue, or exit and start again.\n",
                           gSettingsFileName.c_str()));
    }
  } else if (gBatteryStop == kNoBatteryStop && !gRestartPending) {
    PrintToScreen("Execution halted.\n");
    PrintToScreen("Choose Test/Continue to restart.\n");
  }
}

}  // namespace

bool IsWorkDone() { return SettingGetInt(gSettingsFileName, "WorkDone", 1) != 0; }

void ForgetSavesOfPlacesKept() {
  if (SettingsFileHoldsEveryChange(gSettingsFileName)) DeleteSavesOfDoneLines();
}

void ReportUnwrittenSettings() {
  if (const std::string message = UnwrittenSettingsChanges(gSettingsFileName); !message.empty())
    RecordFailure(message);
}

unsigned WorkerThreadProc(void*) {
  WaitForBoot();
  SetStatusIcon(kStatusWorking);
  try {
    DispatchWork();
    if (!gCommandLineNumber) ForgetSavesOfPlacesKept();
  } catch (const std::bad_alloc&) {
    ReportFailure(Format("Cannot go on: %s.\n", DescribeSetupFailure(FFT_RESULT_NO_MEMORY).c_str()));
  }
  if (!gCommandLineNumber) SayWhatComesNext();

  SetStatusIcon(kStatusIdle);
  ShowProgressTitle("IDLE");
  // Last of all, because whoever waits for this may at once close the window or start another worker.
  gStopRequested = false;
  gWorkerRunning = false;
  return 0;
}

}  // namespace vok
