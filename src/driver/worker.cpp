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
#include "platform/files.h"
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

/// Whose work the settings file that a start by the same command would take holds.
enum class NextFile {
  kNone,       ///< there is no file at the end of the route
  kNoWork,     ///< it names no input file, as an empty file or one of other lines does
  kThisWork,   ///< it names this work's input file, however spelled
  kOtherWork,  ///< it names another input file
};

NextFile WhoseFile(const StartsSettings& next) {
  if (next.holds.status == SettingsReading::kNoFile) return NextFile::kNone;
  const std::string input = next.holds.String("PgenInputFile");
  if (input.empty()) return NextFile::kNoWork;
  // Each name as its start takes it, and told apart as a file, not by its spelling.
  const std::string own = SettingGetString(gSettingsFileName, "PgenInputFile");
  return IsSameFile(InTheFolderOf(next, input), own) ? NextFile::kThisWork : NextFile::kOtherWork;
}

/// The line that says what the settings file that a start by the same command would take holds, and what
/// that start would do with the lines of this work at `line`; through the route that the file at the name
/// gives, where it names another.
std::string WhatTheNextStartTakes(const SettingsParting& parting, NextFile whose, long long line) {
  const StartsSettings& next = *parting.next;
  const std::string file = next.file == parting.now
                               ? parting.now
                               : parting.now + " names the settings file " + next.file + ", which";
  const std::string start = ": a start by the same command would ";
  switch (whose) {
    case NextFile::kNone:
      return parting.now + " names the settings file " + next.file + ", where there is no file" + start +
             "test nothing.\n";
    case NextFile::kNoWork:
      return file + " names no input file" + start + "test nothing.\n";
    case NextFile::kOtherWork:
      return file + " holds the settings of another work, of the input file " +
             next.holds.String("PgenInputFile") + start + "take up that work in place of this one.\n";
    case NextFile::kThisWork:
      break;
  }
  const long long other = std::max(next.holds.Int("PgenLine", 1), 1);
  const int done = next.holds.Int("WorkDone", 1);
  const std::string holds = file + Format(" holds PgenLine=%lld and WorkDone=%d", other, done);
  if (done != 0) return holds + start + "test nothing.\n";
  if (other < line) {
    const char* const primes = other == line - 1 ? "its prime" : "their primes";
    return holds + start + "test " + LinesFromTo(other, line - 1) + " again, and may record " + primes +
           " twice.\n";
  }
  if (other > line) return holds + start + "leave " + LinesFromTo(line, other - 1) + " untested.\n";
  return holds + ", the same place.\n";
}

/// What makes the settings file that a start by the same command would take go on with this work, and
/// harms no other: for one of this work, its place set; for a file that holds no work, this work's
/// settings; none for another work's, whose place no copy may take. Empty for that.
std::string WhatMakesItWhole(const SettingsParting& parting, NextFile whose, const std::string& place) {
  const std::string& next = parting.next->file;
  switch (whose) {
    case NextFile::kThisWork:
      return "set " + place + " in " + next +
             ", so that it holds one PgenLine line and one WorkDone line, whatever their letters";
    case NextFile::kNoWork:
      return "write this work's settings and these two lines into " + next + " in place of what it holds";
    case NextFile::kNone:
      return "make " + next + " with this work's settings and these two lines";
    case NextFile::kOtherWork:
      break;
  }
  return {};
}

/// For a file that the name led to before another work's was put in its way: a settings file of this work's
/// own, which the name leads to, whatever stands in the way now.
std::string OwnFileForThisWork(const SettingsParting& parting) {
  const std::string& name = gSettingsFileName;
  if (parting.what == PartedFile::kFileGone && parting.link_at_file)
    return "replace the link " + parting.works + " by a file with this work's settings and these two lines";
  if (parting.what == PartedFile::kFileGone)
    return "make " + parting.works + " with this work's settings and these two lines, and make " + name +
           " lead to it again";
  // A route that the first file names is changed there, for a link at the name would take the other's place.
  const std::string first = FirstSettingsFile();
  if (!first.empty() && name != LastPart(first)) {
    return "make a settings file of this work's own, with its settings and these two lines, and set "
           "prime.ini "
           "in " +
           FullFileName(first) + " to its name";
  }
  return "make " + name +
         " lead to a settings file of this work's own, with its settings and these two lines";
}

/// The lines after "Execution halted." once the settings name has led elsewhere: where the place of the work
/// is, and what the user can do so that no line of this work, or of another whose file is in the way, is
/// lost or tested twice.
std::string AfterAParting(const SettingsParting& parting) {
  const long long line = std::max(SettingGetInt(gSettingsFileName, "PgenLine", 1), 1);
  const int done = SettingGetInt(gSettingsFileName, "WorkDone", 1);
  const std::string place = Format("PgenLine=%lld and WorkDone=%d", line, done);
  const std::string kept = "The place of this work, " + place + ", is kept in " + parting.works + ".\n";
  const std::string& name = gSettingsFileName;
  const std::string lead_back = "make " + name + " lead to " + parting.works + " again";
  const std::string lead_back_only =
      Advice("M" + lead_back.substr(1) + " and choose Test/Continue, or exit and start again once it does.",
             "Before the next start, " + lead_back + ".");
  const NextFile whose = parting.next ? WhoseFile(*parting.next) : NextFile::kNone;
  const std::string holds = parting.next ? WhatTheNextStartTakes(parting, whose, line) : "";
  const std::string whole = parting.next ? WhatMakesItWhole(parting, whose, place) : "";
  const std::string remedy = whose == NextFile::kOtherWork ? OwnFileForThisWork(parting) : whole;
  const std::string exit_and =
      Advice("Exit, " + remedy + ", and start again.", "Before the next start, " + remedy + ".");
  switch (parting.what) {
    case PartedFile::kFolderGone: {
      const std::string gone = "This work was at " + place + "; its settings file " + parting.taken +
                               " is gone with its folder.\n";
      // A folder made anew at its name may already hold the settings file that the next start takes.
      if (parting.next) return gone + holds + exit_and;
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
      if (parting.next) return gone + holds + exit_and;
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
      const std::string& present = parting.folder_now;
      const std::string rename =
          "rename the folder " + present + " back to " + LastPart(parting.folder_taken);
      // Only the working folder can be given to a start by its new name.
      if (!parting.working_folder) {
        return kept + Advice("R" + rename.substr(1) +
                                 " and choose Test/Continue, or exit and start again once it is renamed.",
                             "Before the next start, " + rename + ".");
      }
      return kept + Advice("R" + rename.substr(1) + " and choose Test/Continue, or exit and start with -W " +
                               present + ".",
                           "Before the next start, " + rename + ", or start with -W " + present + ".");
    }
    case PartedFile::kWorkingFolderGone:
      return kept + Advice("Put the folder " + parting.folder_taken +
                               " back and choose Test/Continue, or exit and start again once it is back.",
                           "Before the next start, put the folder " + parting.folder_taken + " back.");
    case PartedFile::kOtherFile:
      // Another work's file is left to it: the name led back is all that makes this work whole.
      if (whose == NextFile::kOtherWork) return kept + holds + lead_back_only;
      return kept + holds +
             Advice("M" + lead_back.substr(1) + " and choose Test/Continue, or exit, " + whole +
                        ", and start again.",
                    "Before the next start, " + lead_back + ", or " + whole + ".");
    case PartedFile::kNoFile:
      break;
  }
  return kept + lead_back_only;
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
