#include "driver/worker.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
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
#include "platform/names.h"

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
  if (!TakeBackSettingsFileOnceNameLeadsToIt(gSettingsFileName)) return;
  if (IsWorkDone()) return;

  ApplyWorkerPriority();
  if (SettingGetInt(gSettingsFileName, "Work", 0) == 0) return TestWorkFile();
  ReportFailure("Expression testing not yet implemented.\n");
  SettingSetInt(gSettingsFileName, "WorkDone", 1);
}

/// The advice for the program that goes on running, where Test/Continue goes on with the work, or for the one
/// that has ended with the work.
std::string Advice(const std::string& running, const std::string& ended) {
  return (gEndsWithTheWork ? ended : running) + '\n';
}

/// "line 4", or "lines 4 to 7".
std::string LinesFromTo(long long first, long long last) {
  return first == last ? Format("line %lld", first) : Format("lines %lld to %lld", first, last);
}

/// What a start by the same command would do with the lines of a work at `line`, from the place that another
/// settings file holds.
std::string WhatTheOtherFileHolds(const SettingsParting& parting, long long line) {
  const WorkPlace& other = *parting.at_now;
  const std::string holds =
      Format("%s holds PgenLine=%lld and WorkDone=%d", parting.now.c_str(), other.line, other.done);
  const std::string start = ": a start by the same command would ";
  if (other.done != 0) return holds + start + "test nothing.\n";
  if (other.input != SettingGetString(gSettingsFileName, "PgenInputFile"))
    return holds + " of the input file " + other.input + ".\n";
  if (other.line < line) {
    const char* const primes = other.line == line - 1 ? "its prime" : "their primes";
    return holds + start + "test " + LinesFromTo(other.line, line - 1) + " again and record " + primes +
           " a second time.\n";
  }
  if (other.line > line) return holds + start + "leave " + LinesFromTo(line, other.line - 1) + " untested.\n";
  return holds + ", the same place.\n";
}

/// The lines after "Execution halted." once the settings name has led elsewhere: where the place of the work
/// is, and what the user can do so that no line is lost or tested twice.
std::string AfterAParting(const SettingsParting& parting) {
  const long long line = std::max(SettingGetInt(gSettingsFileName, "PgenLine", 1), 1);
  const int done = SettingGetInt(gSettingsFileName, "WorkDone", 1);
  const std::string place = Format("PgenLine=%lld and WorkDone=%d", line, done);
  const std::string kept = "The place of this work, " + place + ", is kept in " + parting.works + ".\n";
  const std::string& name = gSettingsFileName;
  switch (parting.what) {
    case PartedFile::kFolderGone: {
      const std::string gone = "This work was at " + place + "; its settings file " + parting.taken +
                               " is gone with its folder.\n";
      // A folder made anew at its name may already hold the settings file that the next start takes.
      if (parting.at_now) {
        const std::string copy = "copy " + place + " into " + parting.now;
        return gone + WhatTheOtherFileHolds(parting, line) +
               Advice("Exit, " + copy + ", and start again.", "Before the next start, " + copy + ".");
      }
      const std::string folder = FolderPart(parting.taken), file = LastPart(parting.taken);
      const std::string make = "make the folder " + folder + " and in it " + file +
                               " with this work's settings and these two lines";
      return gone +
             Advice("Put the folder back and choose Test/Continue, or exit, " + make + ", and start again.",
                    "Before the next start, " + make + ".");
    }
    case PartedFile::kFileGone: {
      const std::string gone = "The file that kept the place of this work, " + parting.works +
                               ", is gone: the place was " + place + ".\n";
      if (parting.at_now) {
        return gone + Advice("Exit, write these two lines into " + parting.now +
                                 ", which the next start takes, and start again.",
                             "Before the next start, write these two lines into " + parting.now +
                                 ", which it takes.");
      }
      const std::string make = "make " + parting.now + " with this work's settings and these two lines";
      return gone + Advice("Exit, " + make + ", and start again.", "Before the next start, " + make + ".");
    }
    case PartedFile::kCannotLook:
      if (!parting.closed.empty()) {
        return kept + Advice("Give this user back the right to search " + parting.closed +
                                 " and choose Test/Continue, or exit and start again once it has it.",
                             "Before the next start, give this user back the right to search " +
                                 parting.closed + ".");
      }
      return kept + Advice("Choose Test/Continue once the way to " + parting.works +
                               " can be followed again, or exit and start again then.",
                           "Before the next start, see that the way to " + parting.works +
                               " can be followed again.");
    case PartedFile::kFolderRenamed: {
      const std::string present = FolderPart(parting.works);
      const std::string old = LastPart(FolderPart(parting.taken));
      return kept + Advice("Rename the folder " + present + " back to " + old +
                               " and choose Test/Continue, or exit and start with -W " + present + ".",
                           "Before the next start, rename the folder " + present + " back to " + old +
                               ", or start with -W " + present + ".");
    }
    case PartedFile::kOtherFile:
      return kept + WhatTheOtherFileHolds(parting, line) +
             Advice("Make " + name + " lead to " + parting.works +
                        " again and choose Test/Continue, or exit, copy " + place + " into " + parting.now +
                        ", and start again.",
                    "Before the next start, make " + name + " lead to " + parting.works + " again, or copy " +
                        place + " into " + parting.now + ".");
    case PartedFile::kNoFile:
      break;
  }
  return kept + Advice("Make " + name + " lead to " + parting.works +
                           " again and choose Test/Continue, or exit and start again once it does.",
                       "Before the next start, make " + name + " lead to " + parting.works + " again.");
}

void SayWhatComesNext() {
  if (IsWorkDone()) {
    PrintToScreen("Choose Test / Input Data to test more numbers.\n");
  } else if (const std::optional<SettingsParting> parting = SettingsNameParting(gSettingsFileName)) {
    // Continue goes on only once the name leads back; a start takes whatever it leads to then.
    PrintToScreen("Execution halted.\n");
    PrintToScreen(AfterAParting(*parting));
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
