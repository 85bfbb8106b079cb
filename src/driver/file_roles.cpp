#include "driver/file_roles.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "driver/run_settings.h"
#include "driver/save_file.h"
#include "driver/text.h"
#include "platform/files.h"

namespace vok {
namespace {

struct Role {
  const char* what;
  std::string name;
};

/// Each file, under the name by which the program opens it. Where two are one, the first is named first.
std::vector<Role> RolesOfTheWork(const std::string& input_name, const std::string& output_name) {
  // The settings file is replaced through a temporary file beside the one that its name leads to.
  return {{"output file", output_name},
          {"input file", input_name},
          {"results file", gResultsFileName},
          {"log file", gLogFileName},
          {"settings file", gSettingsFileName},
          {"temporary settings file", FollowLinks(gSettingsFileName) + ".tmp"}};
}

/// Whether the name leads to a file in the current folder that a test may save to, or remove.
bool IsSaveFile(const std::string& name) {
  const std::filesystem::path where = WhereLinksLead(name);
  const std::optional<std::string> save_name = AsSaveFileName(where.filename().string());
  return save_name && IsSameFile(where.string(), *save_name);
}

}  // namespace

std::string WhyFilesMeet(const std::string& input_name, const std::string& output_name) {
  std::vector<Role> roles = RolesOfTheWork(input_name, output_name);
  std::erase_if(roles, [](const Role& role) { return role.name.empty(); });
  for (auto one = roles.begin(); one != roles.end(); ++one) {
    if (IsSaveFile(one->name))
      return Format("its %s %s is named as a save file", one->what, one->name.c_str());
    for (auto other = one + 1; other != roles.end(); ++other) {
      if (IsSameFile(one->name, other->name)) {
        return Format("its %s %s is the %s %s", one->what, one->name.c_str(), other->what,
                      other->name.c_str());
      }
    }
  }
  return {};
}

}  // namespace vok
