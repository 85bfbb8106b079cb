#include "driver/work_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "driver/candidate_file.h"
#include "driver/candidate_forms.h"
#include "driver/candidates.h"
#include "driver/control.h"
#include "driver/file_roles.h"
#include "driver/files.h"
#include "driver/messages.h"
#include "driver/prime_file.h"
#include "driver/run_settings.h"
#include "driver/save_file.h"
#include "driver/screen.h"
#include "driver/settings.h"
#include "driver/start_plan.h"
#include "driver/text.h"
#include "fftcore/fft.h"
#include "fftcore/result_codes.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vok {
namespace {

enum class Reading {
  kOver,
  kChanged,     ///< read it again after a moment
  kUnreadable,  ///< its state was not told: read it again after a moment
  kStillMoving  ///< read it again at the next start
};

/// The lines after the header.
class CandidateLines {
 public:
  CandidateLines(CandidateFile& input, std::string name, LineRule rule, PrimeFile primes)
      : input_(input), name_(std::move(name)), rule_(std::move(rule)), primes_(std::move(primes)) {}

  /// Tests the lines from "PgenLine" on while the file stays as it was opened. A file that has changed before
  /// may be in the middle of a write: neither its end nor a last line without its end ends the work.
  Reading TestAll(bool changed_before, bool& tested_any) {
    for (;;) {
      switch (input_.Next(first_)) {
        case CandidateRead::kLine:
          break;
        case CandidateRead::kChanged:
        case CandidateRead::kGone:  // not from an open file
          return Reading::kChanged;
        case CandidateRead::kUnreadable:
          return Reading::kUnreadable;
        case CandidateRead::kEnded:
          return End(changed_before);
      }
      if (changed_before && input_.at_end()) return Reading::kStillMoving;
      // A line that cannot be tested has no squaring in which the stop would be seen. No test is begun whose
      // verdict could not be recorded.
      if ((input_.number() > first_ && CheckStopRequest()) ||
          !SettingsNameLeadsToItsFile(gSettingsFileName) || !TestLine())
        return Reading::kOver;
      tested_any = true;
    }
  }

 private:
  /// What the numbers of a line have shown so far.
  struct LineVerdict {
    bool succeeded = false;
    bool known = false;
    bool done = false;  ///< in the output file if it succeeded, and the position moved past it
  };

  Reading End(bool changed_before) const {
    if (input_.failed()) {
      RecordFailure(Format("Error reading the input file: %s\n", name_.c_str()));
      return Reading::kOver;
    }
    if (changed_before) return Reading::kStillMoving;
    SettingSetInt(gSettingsFileName, "WorkDone", 1);
    return Reading::kOver;
  }

  /// False if the work must stop and come back to this line.
  bool TestLine() const {
    const std::optional<CandidateLine> line =
        input_.too_long() ? std::nullopt : CandidateLine::Parse(input_.line());
    const char* flaw = line ? rule_.WhyUnusable(*line) : "it is not two whole numbers k and n within range";
    if (flaw) {
      ReportUntested(input_.too_long() ? Format("it is longer than %zu characters", kLongestCandidateLine)
                                       : flaw);
      return MovePast();
    }

    LineVerdict verdict;
    const int result = TestNumbers(*line, verdict);
    if (result == kTestFinished) return verdict.done;
    if (result == kTestStopped) return false;
    if (HasVerdict(result)) {
      const std::string tested = result == kTestNoMemoryAfterResult
                                     ? "the verdict on " + gNumberText + " stands in the results file"
                                     : gNumberText + " was tested";
      RecordFailure(Format("%s is taken up again at the next start, though %s: %s.\n", Place().c_str(),
                           tested.c_str(), DescribeSetupFailure(FFT_RESULT_NO_MEMORY).c_str()));
      return false;
    }
    ReportUntested(DescribeSetupFailure(result));
    // Memory may be there another time; every other failure would only come again.
    return result != FFT_RESULT_NO_MEMORY && MovePast();
  }

  /// Tests a usable line's numbers until its verdict is known. A line that succeeds is recorded before its
  /// last number's save file goes, and the position is moved after that, so that a failed write costs no test
  /// and a kill leaves no save file behind. Returns what `TestKBNC` does.
  int TestNumbers(CandidateLine line, LineVerdict& verdict) const {
    verdict.succeeded = !rule_.first_and_any_other;
    for (std::uint32_t pass = 0; pass < rule_.passes; ++pass) {
      for (const Form& form : rule_.forms) {
        const bool any_will_do = rule_.first_and_any_other && &form != &rule_.forms.front();
        const bool last = pass + 1 == rule_.passes && &form == &rule_.forms.back();
        const auto record = [&](bool is_prime, const std::function<void()>& forget_save) {
          verdict.succeeded = any_will_do ? verdict.succeeded || is_prime : verdict.succeeded && is_prime;
          verdict.known = last || (!is_prime && !any_will_do);
          // A verdict goes only with the settings file whose place it moves; the save of the line stays.
          if (verdict.known && !SettingsNameLeadsToItsFile(gSettingsFileName)) return false;
          if (verdict.known && verdict.succeeded && !RecordPrime(line)) return false;
          forget_save();
          verdict.done = verdict.known && MovePast();
          return !verdict.known || verdict.done;
        };
        const auto [k, b, n, c] = rule_.Number(line, form, pass).value();
        bool is_prime = false;
        if (const int result = TestKBNC(k, b, n, c, is_prime, record); result != kTestFinished) return result;
        if (verdict.known) return kTestFinished;
      }
    }
    return kTestFinished;
  }

  bool RecordPrime(CandidateLine line) const {
    // The run before may have been killed between writing this line and moving the position.
    if (primes_.Add(line.Text(), /*may_be_there=*/input_.number() == first_)) return true;
    RecordFailure(Format("Error writing the output file: %s\n", primes_.name().c_str()));
    RecordFailure(Format("%s is a probable prime and will be tested again.\n", Place().c_str()));
    return false;
  }

  /// Going on without the position would put every later prime into the output file again at the next start.
  bool MovePast() const {
    if (SettingSetInt(gSettingsFileName, "PgenLine", input_.number() + 1)) {
      DeleteSavesOfDoneLines();
      return true;
    }
    // A settings name that leads elsewhere now has been told already.
    if (SettingsNameLeadsToItsFile(gSettingsFileName))
      RecordFailure(
          Format("%s is done, but its place cannot be kept, so the work stops.\n", Place().c_str()));
    return false;
  }

  void ReportUntested(const std::string& reason) const {
    RecordFailure(Format("%s cannot be tested: %s.\n", Place().c_str(), reason.c_str()));
  }

  std::string Place() const {
    return Format("Line %lld of %s (%.60s)", input_.number(), name_.c_str(),
                  Printable(Trim(input_.line())).c_str());
  }

  CandidateFile& input_;
  const std::string name_;
  const LineRule rule_;
  const PrimeFile primes_;
  const long long first_ = FirstLineToTest(TheRunsSettings());
};

/// Tests the lines of the input file from "PgenLine" on, unless the file changes while it is read.
Reading TestFromLineInHand(bool changed_before, bool& tested_any) {
  const std::string name = SettingGetString(gSettingsFileName, "PgenInputFile");
  const std::string output_name = SettingGetString(gSettingsFileName, "PgenOutputFile");
  const auto refuse = [&](const std::string& reason) {
    ReportFailure(Format("Cannot test the input file %s: %s.\n", name.c_str(), reason.c_str()));
    return Reading::kOver;
  };
  if (const std::string why = WhyFilesMeet(name, output_name); !why.empty()) return refuse(why);

  CandidateFile input(name);
  const CandidateRead opened = input.Open();
  switch (opened) {
    case CandidateRead::kGone:
      // Only a file that is not there is work done, and only at a start that found it still. A read error, a
      // file that another program holds for a moment, memory that runs out, or a drive or a folder that is
      // not there yet, may all be gone at the next start.
      if (!changed_before && AMissingInputEndsTheWork(name)) SettingSetInt(gSettingsFileName, "WorkDone", 1);
      return refuse("it cannot be opened");
    case CandidateRead::kUnreadable:
      return refuse(input.get() ? "it cannot be read" : "it cannot be opened");
    case CandidateRead::kChanged:
      return Reading::kChanged;
    case CandidateRead::kLine:
    case CandidateRead::kEnded:
      break;
  }
  const std::optional<FileHeader> header =
      opened == CandidateRead::kLine && !input.too_long() ? FileHeader::Parse(input.line()) : std::nullopt;
  if (!header) return refuse("it does not begin with a NewPGen header");
  if (header->is_primorial()) {
    ReportFailure("Primoral NewPgen files are not supported.\n");
    return Reading::kOver;
  }

  LineRule rule = LineRule::For(*header, SettingGetInt(gSettingsFileName, "UseCharCode", 0) != 0);
  if (rule.forms.empty()) return refuse("its header names no form of number");

  // Better now than after a test of weeks.
  PrimeFile primes(output_name, *header);
  if (const std::string flaw = primes.WhyNotReady(); !flaw.empty()) return refuse(flaw);

  return CandidateLines(input, name, std::move(rule), std::move(primes)).TestAll(changed_before, tested_any);
}

/// Waits a moment, and looks whether the stop is asked for.
bool Pause() {
  constexpr std::uint32_t kMomentMs = 2000;
  return PauseUnlessStopped(kMomentMs);
}

/// The state of the file that stands at the name now.
FileState LookAt(const std::string& name) {
  const File file = OpenFile(name, Access::kRead);
  return file ? StateOf(file.get()) : FileState{};
}

}  // namespace

void TestWorkFile() {
  // A file that changes at every look, with no line tested in between, waits for the next start.
  constexpr int kMostReadings = 10;
  const std::string name = SettingGetString(gSettingsFileName, "PgenInputFile");
  const auto line = [] { return FirstLineToTest(TheRunsSettings()); };
  const char* what = "changed while it was read";
  const auto give_up = [&] {
    ReportFailure(Format("The input file %s %s, so it is read again from line %lld at the next start.\n",
                         name.c_str(), what, line()));
  };
  bool changed = false;
  for (int readings = 1;; ++readings) {
    bool tested_any = false;
    const Reading reading = TestFromLineInHand(changed, tested_any);
    if (reading == Reading::kOver) return;
    if (tested_any) readings = 1;
    if (reading != Reading::kStillMoving) {
      what = reading == Reading::kUnreadable ? "could not be read" : "changed while it was read";
    }
    if (reading == Reading::kStillMoving || readings == kMostReadings) return give_up();
    PrintToScreen(
        Format("The input file %s %s, so it is read again from line %lld.\n", name.c_str(), what, line()));
    changed = true;
    // A program that writes the file in parts leaves it still only once it is done.
    for (FileState before = LookAt(name);; ++readings) {
      if (!Pause()) return;
      const FileState now = LookAt(name);
      if (now == before) break;
      if (readings == kMostReadings) return give_up();
      before = now;
    }
  }
}

}  // namespace vok
