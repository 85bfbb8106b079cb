#include "driver/start_plan.h"

#include <algorithm>

#include "driver/settings.h"
#include "platform/files.h"
#include "platform/names.h"

namespace vok {

std::string NameAsTakenIn(const std::string& folder, const std::string& name) {
  return folder.empty() || IsFromARoot(name) ? name : NameIn(folder, name);
}

long long FirstLineToTest(const SettingLookup& value) {
  return std::max(SettingAsInt(value("PgenLine", "1")), 1);
}

bool AMissingInputEndsTheWork(const std::string& input) {
  // Only a file that is not there is work done. A drive or a folder that is not there yet may be there at the
  // next start.
  return HasFolder(input);
}

StartPlan PlanOfAStart(const SettingLookup& value, const std::string& folder) {
  StartPlan plan;
  plan.first_line = FirstLineToTest(value);
  plan.input = value("PgenInputFile", "");
  plan.output = value("PgenOutputFile", "");
  plan.input_there = NameAsTakenIn(folder, plan.input);
  plan.output_there = NameAsTakenIn(folder, plan.output);
  if (SettingAsInt(value("WorkDone", "1")) != 0) return plan;
  if (SettingAsInt(value("Work", "0")) != 0) {
    plan.act = StartAct::kRefusesExpressions;
    return plan;
  }
  plan.act = StartAct::kTestsTheInputFile;
  plan.input_is = !plan.input.empty() && IsThere(plan.input_there) ? InputFile::kThere
                  : AMissingInputEndsTheWork(plan.input_there)     ? InputFile::kMissingEndsTheWork
                                                                   : InputFile::kMissingForNow;
  return plan;
}

}  // namespace vok
