// What a start does with the settings that it takes, decided in one place: the start acts on it, and a stop
// for the settings name tells by it what the next start would do, so that the words and the deed cannot
// part.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vok {

/// A key's value in a settings file, or the fallback.
using SettingLookup = std::function<std::string(std::string_view key, std::string_view fallback)>;

/// What a start does once it has its settings, before it opens any file.
enum class StartAct {
  kNothing,             ///< WorkDone is not 0, as by default
  kRefusesExpressions,  ///< Work is not 0: it says that expressions cannot be tested yet and sets WorkDone=1
  kTestsTheInputFile,
};

/// How the input file stands for a start that takes it from its folder.
enum class InputFile {
  kThere,
  kMissingEndsTheWork,  ///< not there, in a folder that is: the start sets WorkDone=1
  kMissingForNow,       ///< nor is its folder, as a drive not mounted yet: left for the next start
};

struct StartPlan {
  StartAct act = StartAct::kNothing;
  long long first_line = 1;  ///< where its test of the input file begins
  /// The files as the settings name them, and as the start takes them from its folder.
  std::string input, output;
  std::string input_there, output_there;
  InputFile input_is = InputFile::kMissingForNow;
};

/// What a start that takes these settings in `folder` does: the current one, where it is empty.
StartPlan PlanOfAStart(const SettingLookup& value, const std::string& folder = {});

/// The line at which a start begins to test: "PgenLine", and never before the first.
long long FirstLineToTest(const SettingLookup& value);

/// Whether a start that cannot open its input file, taken as it names it, ends the work by that.
bool AMissingInputEndsTheWork(const std::string& input);

/// A name as a start in `folder` takes it.
std::string NameAsTakenIn(const std::string& folder, const std::string& name);

}  // namespace vok
