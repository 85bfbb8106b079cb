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
#include "driver/start_plan.h"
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
  const StartPlan plan = PlanOfAStart(TheRunsSettings());
  if (plan.act == StartAct::kNothing) return;

  ApplyWorkerPriority();
  if (plan.act == StartAct::kTestsTheInputFile) return TestWorkFile();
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
  kNone,         ///< there is no file at the end of the route
  kRefused,      ///< a start refuses it, and takes every default
  kNoWork,       ///< it names no input file, as an empty file or one of other lines does
  kThisWork,     ///< it names this work's input file and output file, however spelled
  kOtherOutput,  ///< it names this work's input file, but another output file
  kOtherWork,    ///< it names another input file, from its own folder or from the one of this start
};

/// What a start by the same command would do with the settings file that it would take, and whose work that
/// file holds.
struct NextStart {
  NextFile whose = NextFile::kNone;
  StartPlan plan;
  std::string other_input;  ///< for kOtherWork, the other work's input file
};

NextStart WhatTheNextStartDoes(const StartsSettings& next) {
  if (next.holds.status == SettingsReading::kNoFile) return {};
  if (next.holds.status == SettingsReading::kRefused) return {NextFile::kRefused, {}, {}};
  const SettingLookup value = [&](std::string_view key, std::string_view fallback) {
    return next.holds.String(key, fallback);
  };
  const StartPlan plan = PlanOfAStart(value, next.folder);
  // Each name as its start takes it, and told apart as a file, not by its spelling. The file's own work is
  // the one that a start in its own folder would take up, whatever the same name names from here.
  const std::string own = SettingGetString(gSettingsFileName, "PgenInputFile");
  const auto another = [&](const StartPlan& start) {
    return !start.input.empty() && IsThere(start.input_there) && !IsSameFile(start.input_there, own);
  };
  for (const StartPlan& start : {PlanOfAStart(value, FolderPart(next.file)), plan}) {
    if (another(start)) return {NextFile::kOtherWork, plan, FullFileName(start.input_there)};
  }
  if (plan.input.empty()) return {NextFile::kNoWork, plan, {}};
  if (!IsSameFile(plan.input_there, own)) return {NextFile::kOtherWork, plan, plan.input};
  const std::string output = SettingGetString(gSettingsFileName, "PgenOutputFile");
  return {IsSameFile(plan.output_there, output) ? NextFile::kThisWork : NextFile::kOtherOutput, plan, {}};
}

/// " holds PgenLine=1 and WorkDone=0", where a line that the file lacks is said to be lacking, with the
/// value that a start takes for it.
std::string PlaceItHolds(const SettingsReading& holds) {
  std::string held, taken;
  const auto add = [&](const char* key, const std::string& value, const char* fallback) {
    held += held.empty() ? " holds " : " and ";
    if (SettingIn(holds.lines, key)) {
      held += std::string(key) + '=' + value;
      return;
    }
    held += "no " + std::string(key) + " line";
    taken += (taken.empty() ? ", which a start takes as " : " and ") + std::string(key) + '=' + fallback;
  };
  add("PgenLine", std::to_string(holds.Int("PgenLine", 1)), "1");
  add("WorkDone", std::to_string(holds.Int("WorkDone", 1)), "1");
  return held + taken;
}

/// What a start by the same command would do with the lines of this work at `line`, and to the settings file
/// `file` that it takes.
std::string WhatItWouldDo(const NextStart& next, const std::string& file, long long line) {
  const StartPlan& plan = next.plan;
  switch (plan.act) {
    case StartAct::kNothing:
      return "test nothing.";
    case StartAct::kRefusesExpressions:
      return "say that expression testing is not yet implemented, and set WorkDone=1 in " + file + ".";
    case StartAct::kTestsTheInputFile:
      break;
  }
  const std::string input = FullFileName(plan.input_there);
  if (plan.input_is != InputFile::kThere) {
    const std::string none = plan.input.empty() ? "find no input file named" : "find no input file " + input;
    return none + (plan.input_is == InputFile::kMissingEndsTheWork ? ", and set WorkDone=1 in " + file + "."
                                                                   : ", and test nothing.");
  }
  if (!IsSameFile(plan.input_there, SettingGetString(gSettingsFileName, "PgenInputFile")))
    return Format("test %s from line %lld in place of this work.", input.c_str(), plan.first_line);
  std::string does;
  if (plan.first_line < line) {
    const char* const primes = plan.first_line == line - 1 ? "its prime" : "their primes";
    does = "test " + LinesFromTo(plan.first_line, line - 1) + " again, and may record " + primes + " twice";
  } else if (plan.first_line > line) {
    does = "leave " + LinesFromTo(line, plan.first_line - 1) + " untested";
  } else {
    does = Format("go on from line %lld", line);
  }
  const std::string output = FullFileName(SettingGetString(gSettingsFileName, "PgenOutputFile"));
  if (next.whose == NextFile::kOtherOutput && plan.output.empty())
    does += ", but it names no output file, where this work's is " + output;
  else if (next.whose == NextFile::kOtherOutput)
    does += ", and write the primes to " + FullFileName(plan.output_there) + ", not to " + output;
  // The place that it keeps is the other work's, whose own lines would then never be tested.
  if (next.whose == NextFile::kOtherWork)
    does += ", keeping its place in " + file + " and setting WorkDone=1 there at the end";
  return does + ".";
}

/// The line that says what the settings file that a start by the same command would take holds, and what
/// that start would do with the lines of this work at `line`; through the route that the file where it
/// begins gives, where that names another.
std::string WhatTheNextStartTakes(const SettingsParting& parting, const NextStart& next, long long line) {
  const StartsSettings& settings = *parting.next;
  const std::string from = settings.from.empty() ? parting.now : settings.from;
  const std::string file =
      settings.file == from ? from : from + " names the settings file " + settings.file + ", which";
  const std::string start = ": a start by the same command would ";
  switch (next.whose) {
    case NextFile::kNone:
      return from + " names the settings file " + settings.file + ", where there is no file" + start +
             "test nothing.\n";
    case NextFile::kRefused:
      return file + " " + settings.holds.refusal + start +
             "take the default of every setting, WorkDone=1 among them, and test nothing.\n";
    case NextFile::kNoWork:
      return file + " names no input file" + start + WhatItWouldDo(next, settings.file, line) + "\n";
    case NextFile::kOtherWork:
      return file + " holds the settings of another work, of the input file " + next.other_input + start +
             WhatItWouldDo(next, settings.file, line) + "\n";
    case NextFile::kThisWork:
    case NextFile::kOtherOutput:
      break;
  }
  const std::string holds = file + PlaceItHolds(settings.holds);
  if (next.plan.act == StartAct::kTestsTheInputFile && next.plan.first_line == line &&
      next.whose == NextFile::kThisWork)
    return holds + ", the same place.\n";
  return holds + start + WhatItWouldDo(next, settings.file, line) + "\n";
}

/// A file of this work by its full name, which holds wherever it is read: through the working folder as the
/// run took it where that folder is gone, for a folder made anew at its name takes the same names.
std::string ThisWorksFullName(const SettingsParting& parting, const std::string& name) {
  if (parting.working_folder && !parting.folder_taken.empty() && !IsFromARoot(name))
    return NameIn(parting.folder_taken, name);
  return FullFileName(name);
}

/// This work's settings in full, with its files by their full names.
std::string ThisWorksLines(const SettingsParting& parting, const std::string& place) {
  return "the lines PgenInputFile=" +
         ThisWorksFullName(parting, SettingGetString(gSettingsFileName, "PgenInputFile")) +
         ", PgenOutputFile=" +
         ThisWorksFullName(parting, SettingGetString(gSettingsFileName, "PgenOutputFile")) + ", " + place;
}

/// What makes the settings file that a start by the same command would take go on with this work, and
/// harms no other: for one of this work, its place set; for a plain file that holds no work, or a copy of
/// this work that names expressions, this work's settings in full; none for another work's, whose place no
/// copy may take, nor for one of another output file or one that a start refuses. Empty for those.
std::string WhatMakesItWhole(const SettingsParting& parting, const NextStart& next,
                             const std::string& place) {
  const std::string& file = parting.next->file;
  const std::string write =
      "write " + ThisWorksLines(parting, place) + " into " + file + " in place of what it holds";
  switch (next.whose) {
    case NextFile::kThisWork:
      if (next.plan.act == StartAct::kRefusesExpressions) return write;
      return "set " + place + " in " + file +
             ", so that it holds one PgenLine line and one WorkDone line, whatever their letters";
    case NextFile::kNoWork:
      return write;
    case NextFile::kNone:
      return "make " + file + " with " + ThisWorksLines(parting, place);
    case NextFile::kRefused:
    case NextFile::kOtherOutput:
    case NextFile::kOtherWork:
      break;
  }
  return {};
}

/// Whether the run's settings file is the first file that it read, and no other that the first names.
bool SettingsFileIsTheFirst() {
  const std::string first = FirstSettingsFile();
  return first.empty() || IsSameFile(FullFileName(gSettingsFileName), FullFileName(first));
}

/// For a file that the name led to before another work's was put in its way: a settings file of this work's
/// own, which the name leads to, whatever stands in the way now.
std::string OwnFileForThisWork(const SettingsParting& parting, const std::string& place) {
  const std::string name = SettingsNameAsTheUserFindsIt();
  const std::string lines = ThisWorksLines(parting, place);
  if (parting.what == PartedFile::kFileGone && parting.link_at_file)
    return "replace the link " + parting.works + " by a file with " + lines;
  if (parting.what == PartedFile::kFileGone)
    return "make " + parting.works + " with " + lines + ", and make " + name + " lead to it again";
  // A route that the first file names is changed there, for a link at the name would take the other's place.
  if (!SettingsFileIsTheFirst()) {
    return "make a settings file of this work's own, with " + lines + ", and set prime.ini in " +
           FullFileName(FirstSettingsFile()) + " to its name";
  }
  return "make " + name + " lead to a settings file of this work's own, with " + lines;
}

/// The lines after "Execution halted." once the settings name has led elsewhere: where the place of the work
/// is, and what the user can do so that no line of this work, or of another whose file is in the way, is
/// lost or tested twice.
std::string AfterAParting(const SettingsParting& parting) {
  const long long line = FirstLineToTest(TheRunsSettings());
  const int done = SettingGetInt(gSettingsFileName, "WorkDone", 1);
  const std::string place = Format("PgenLine=%lld and WorkDone=%d", line, done);
  // A run that keeps its settings in memory only has its place in no file, and a start takes none from there.
  const bool in_memory = SettingsKeptInMemoryOnly();
  const std::string kept =
      in_memory ? "The place of this work, " + place +
                      ", is kept in memory only, for this run does not write " + parting.works + ".\n"
                : "The place of this work, " + place + ", is kept in " + parting.works + ".\n";
  const std::string name = SettingsNameAsTheUserFindsIt();
  // Where the first file now gives a start another route, the name led back is read again only once the
  // route is put back too.
  const std::string route_back =
      parting.next && !parting.next->by_the_name
          ? ", and set " + RouteLinesOfThisRun() + " in " + FullFileName(FirstSettingsFile())
          : "";
  const std::string lead_back = "make " + name + " lead to " + parting.works + " again" + route_back;
  const std::string lead_back_only =
      Advice("M" + lead_back.substr(1) + " and choose Test/Continue, or exit and start again once it does.",
             "Before the next start, " + lead_back + ".");
  const NextStart next = parting.next ? WhatTheNextStartDoes(*parting.next) : NextStart{};
  const std::string holds = parting.next ? WhatTheNextStartTakes(parting, next, line) : "";
  const std::string whole = parting.next ? WhatMakesItWhole(parting, next, place) : "";
  // Where the file in the way takes no place of this work, a file of its own does, and harms no other.
  const std::string remedy = whole.empty() ? OwnFileForThisWork(parting, place) : whole;
  const std::string exit_and =
      Advice("Exit, " + remedy + ", and start again.", "Before the next start, " + remedy + ".");
  switch (parting.what) {
    case PartedFile::kFolderGone: {
      const std::string gone = "This work was at " + place + "; its settings file " + parting.taken +
                               " is gone with its folder.\n";
      // A folder made anew at its name may already hold the settings file that the next start takes.
      if (parting.next) return gone + holds + exit_and;
      const std::string folder = FolderPart(parting.taken), file = LastPart(parting.taken);
      const std::string make =
          "make the folder " + folder + " and in it " + file + " with " + ThisWorksLines(parting, place);
      return gone +
             Advice("Put the folder back and choose Test/Continue, or exit, " + make + ", and start again.",
                    "Before the next start, " + make + ".");
    }
    case PartedFile::kFileGone: {
      const std::string gone = "The file that kept the place of this work, " + parting.works +
                               ", is gone: the place was " + place + ".\n";
      if (parting.next) return gone + holds + exit_and;
      const std::string make = "make " + parting.now + " with " + ThisWorksLines(parting, place);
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
      if (in_memory) {
        const std::string next_start = whole.empty() ? OwnFileForThisWork(parting, place) : whole;
        return kept + holds +
               Advice("M" + lead_back.substr(1) + " and choose Test/Continue, or exit, " + next_start +
                          ", and start again.",
                      "Before the next start, " + next_start + ".");
      }
      // Another work's file is left to it, and so is one that a start refuses or that sends the primes
      // elsewhere: the name led back is all that makes this work whole.
      if (whole.empty()) return kept + holds + lead_back_only;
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
