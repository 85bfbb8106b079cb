#include "driver/file_roles.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "driver/run_settings.h"
#include "driver/save_file.h"
#include "driver/settings.h"
#include "driver/switches.h"
#include "driver/text.h"
#include "platform/files.h"

namespace vok {
namespace {

struct Role {
  const char* what;
  std::string name;   ///< by which the program opens it
  std::string shown;  ///< by which its messages name it
};

/// The files that every run writes to. The settings file is the one that the store keeps to, which the
/// name may no longer lead to.
std::vector<Role> RolesOfEveryRun() {
  return {{"results file", gResultsFileName, gResultsFileName},
          {"log file", gLogFileName, gLogFileName},
          {"settings file", SettingsFileOf(gSettingsFileName), gSettingsFileName}};
}

/// Each file, under the name by which the program opens it. Where two are one, the first is named first.
std::vector<Role> RolesOfTheWork(const std::string& input_name, const std::string& output_name) {
  std::vector<Role> roles = {{"output file", output_name, output_name},
                             {"input file", input_name, input_name}};
  std::ranges::copy(RolesOfEveryRun(), std::back_inserter(roles));
  // The settings file is replaced through a temporary file beside the one that its name led to.
  roles.push_back({"temporary settings file", SettingsFileOf(gSettingsFileName) + ".tmp",
                   ResolvedName(gSettingsFileName) + ".tmp"});
  return roles;
}

/// Whether the name leads to a file in the current folder that a test may save to, or remove. What counts is
/// the name that the system opens, which on Windows may be spelled "z1170564." or "Z1170564 ".
bool IsSaveFile(const std::string& name) {
  const std::string where = WhereLinksLead(name);
  const std::optional<std::string> save_name = AsSaveFileName(LastPart(where));
  return save_name && IsSameFile(where, *save_name);
}

}  // namespace

std::string WhyFilesMeet(const std::string& input_name, const std::string& output_name) {
  std::vector<Role> roles = RolesOfTheWork(input_name, output_name);
  std::erase_if(roles, [](const Role& role) { return role.name.empty(); });
  for (auto one = roles.begin(); one != roles.end(); ++one) {
    if (IsSaveFile(one->name))
      return Format("its %s %s is named as a save file", one->what, one->shown.c_str());
    for (auto other = one + 1; other != roles.end(); ++other) {
      if (IsSameFile(one->name, other->name)) {
        return Format("its %s %s is the %s %s", one->what, one->shown.c_str(), other->what,
                      other->shown.c_str());
      }
    }
  }
  return {};
}

std::string WhyNumberFileMeets(const std::string& number_file) {
  for (const Role& role : RolesOfEveryRun()) {
    if (!role.name.empty() && IsSameFile(number_file, role.name))
      return Format("it is the %s %s", role.what, role.shown.c_str());
  }
  return {};
}

std::optional<std::string> NumberFileOfTheCommandLine() {
  if (!gCommandLineNumber || IsDecimal(Trim(*gCommandLineNumber).substr(0, 1))) return std::nullopt;
  return gCommandLineNumber;
}

bool IsFileOfTheWork(const std::string& name) {
  std::vector<Role> roles = RolesOfTheWork(SettingGetString(gSettingsFileName, "PgenInputFile"),
                                           SettingGetString(gSettingsFileName, "PgenOutputFile"));
  if (const std::optional<std::string> number_file = NumberFileOfTheCommandLine())
    roles.push_back({"number file", *number_file, *number_file});
  // Only files that are there can be lost; two that are not are one by their names alone.
  const auto there = [](const std::string& file) { return !file.empty() && IsThere(file); };
  return there(name) && std::ranges::any_of(roles, [&](const Role& role) {
           return there(role.name) && IsSameFile(name, role.name);
         });
}

}  // namespace vok
