#include "driver/work_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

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
#include "driver/text.h"
#include "fftcore/fft.h"
#include "fftcore/result_codes.h"
#include "platform/files.h"

namespace vok {
namespace {

/// Longer than any line of the format, but short enough that a file of one endless line costs no memory.
constexpr size_t kLongestLine = 1000;

/// The next line that is not blank.
LineRead ReadFilledLine(std::FILE* file, std::int64_t size_at_open, std::string& line) {
  LineRead read = LineRead::kLine;
  while ((read = ReadLine(file, line, kLongestLine, size_at_open)) == LineRead::kLine && Trim(line).empty()) {
  }
  return read;
}

enum class Reading {
  kOver,
  kChanged,     ///< read it again at once
  kStillMoving  ///< read it again at the next start
};

/// The lines after the header.
class CandidateLines {
 public:
  CandidateLines(std::string name, LineRule rule, PrimeFile primes)
      : name_(std::move(name)), rule_(std::move(rule)), primes_(std::move(primes)) {}

  /// kChanged if the file has changed since `state_at_open`, which leaves what was read of it unused. A file
  /// that has changed before may be in the middle of a write, so a last line without its end waits.
  Reading TestAll(std::FILE* input, FileState state_at_open, bool changed_before, bool& tested_any) {
    for (number_ = 1; (read_ = ReadFilledLine(input, state_at_open.size, text_)) != LineRead::kEnd;
         ++number_) {
      if (read_ == LineRead::kTooLong) SkipLine(input);
      if (number_ < first_) continue;
      // A change while the lines before were passed over shows here too: the state is that of the opening.
      if (StateOf(input) != state_at_open) return Reading::kChanged;
      if (changed_before && std::feof(input)) return Reading::kStillMoving;
      // A line that cannot be tested has no squaring in which the stop would be seen.
      if ((number_ > first_ && CheckStopRequest()) || !TestLine()) return Reading::kOver;
      tested_any = true;
    }
    if (StateOf(input) != state_at_open) return Reading::kChanged;
    if (std::ferror(input)) {
      RecordFailure(Format("Error reading the input file: %s\n", name_.c_str()));
    } else {
      SettingSetInt(gSettingsFileName, "WorkDone", 1);
    }
    return Reading::kOver;
  }

 private:
  /// What the numbers of a line have shown so far.
  struct LineVerdict {
    bool succeeded = false;
    bool known = false;
    bool done = false;  ///< in the output file if it succeeded, and the position moved past it
  };

  /// False if the work must stop and come back to this line.
  bool TestLine() const {
    const std::optional<CandidateLine> line =
        read_ == LineRead::kLine ? CandidateLine::Parse(text_) : std::nullopt;
    const char* flaw = line ? rule_.WhyUnusable(*line) : "it is not two whole numbers k and n within range";
    if (flaw) {
      ReportUntested(read_ == LineRead::kLine ? flaw
                                              : Format("it is longer than %zu characters", kLongestLine));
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
    if (primes_.Add(line.Text(), /*may_be_there=*/number_ == first_)) return true;
    RecordFailure(Format("Error writing the output file: %s\n", primes_.name().c_str()));
    RecordFailure(Format("%s is a probable prime and will be tested again.\n", Place().c_str()));
    return false;
  }

  /// Going on without the position would put every later prime into the output file again at the next start.
  bool MovePast() const {
    if (SettingSetInt(gSettingsFileName, "PgenLine", number_ + 1)) {
      DeleteSavesOfDoneLines();
      return true;
    }
    RecordFailure(Format("%s is done, but its place cannot be kept, so the work stops.\n", Place().c_str()));
    return false;
  }

  void ReportUntested(const std::string& reason) const {
    RecordFailure(Format("%s cannot be tested: %s.\n", Place().c_str(), reason.c_str()));
  }

  std::string Place() const {
    return Format("Line %lld of %s (%.60s)", number_, name_.c_str(), Printable(Trim(text_)).c_str());
  }

  const std::string name_;
  const LineRule rule_;
  const PrimeFile primes_;
  const long long first_ = std::max(SettingGetInt(gSettingsFileName, "PgenLine", 1), 1);
  long long number_ = 0;
  std::string text_;
  LineRead read_ = LineRead::kEnd;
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

  File input = OpenFile(name, Access::kRead);
  // A program that writes the file anew may have removed it for a moment: only a file that is still not
  // there at a second look is gone.
  if (!input && errno == ENOENT) input = OpenFile(name, Access::kRead);
  if (!input) {
    // Only a file that is not there is work done. A read error, a file that another program holds for a
    // moment, memory that runs out, or a drive or a folder that is not there yet, may all be gone at the next
    // start.
    const bool missing = errno == ENOENT && HasFolder(name);
    refuse("it cannot be opened");
    if (missing) SettingSetInt(gSettingsFileName, "WorkDone", 1);
    return Reading::kOver;
  }
  // A file that is written while it is read may yield a part of a line, or the parts of two versions of it. A
  // last line without its end, in a file that has since become shorter, is only the first part of a line.
  const FileState state = StateOf(input.get());
  if (state.size < 0) return refuse("it cannot be opened");
  if (!SkipByteOrderMark(input.get())) return refuse("it cannot be read");
  std::string line;
  const LineRead read = ReadFilledLine(input.get(), state.size, line);
  if (StateOf(input.get()) != state) return Reading::kChanged;
  const std::optional<FileHeader> header = read == LineRead::kLine ? FileHeader::Parse(line) : std::nullopt;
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

  return CandidateLines(name, std::move(rule), std::move(primes))
      .TestAll(input.get(), state, changed_before, tested_any);
}

}  // namespace

void TestWorkFile() {
  // A file that changes at every reading, with no line tested in between, waits for the next start.
  constexpr int kMostReadings = 10;
  for (int readings = 1;; ++readings) {
    // A line that cannot be tested has no squaring in which the stop would be seen, and the first line of
    // each reading may be all that it finds.
    if (readings > 1 && CheckStopRequest()) return;
    bool tested_any = false;
    const Reading reading = TestFromLineInHand(readings > 1, tested_any);
    if (reading == Reading::kOver) return;
    if (tested_any) readings = 1;
    const std::string name = SettingGetString(gSettingsFileName, "PgenInputFile");
    const long long line = std::max(SettingGetInt(gSettingsFileName, "PgenLine", 1), 1);
    if (reading == Reading::kStillMoving || readings == kMostReadings) {
      return ReportFailure(
          Format("The input file %s changed while it was read, so it is read again from line "
                 "%lld at the next start.\n",
                 name.c_str(), line));
    }
    PrintToScreen(Format("The input file %s changed while it was read, so it is read again from line %lld.\n",
                         name.c_str(), line));
  }
}

}  // namespace vok
