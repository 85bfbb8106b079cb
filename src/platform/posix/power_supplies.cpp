/*
 * Goes through the supplies in the folder and reports battery power if a system battery discharges
 * and no supply of another type is online; a folder that cannot be listed gives false.
 */
#include "platform/posix/power_supplies.h"

#include <fstream>
#include <string>

namespace vok {
namespace {

std::string ReadProperty(const std::filesystem::path& supply, const char* property) {
  std::string value;
  // A missing file leaves the value empty, which equals none of the compared words.
  std::ifstream(supply / property) >> value;
  return value;
}

}  // namespace

bool SuppliesShowBatteryPower(const std::filesystem::path& folder) {
  bool discharging = false;
  std::error_code unreadable;
  for (const auto& supply : std::filesystem::directory_iterator(folder, unreadable)) {
    // A wireless mouse has a battery too.
    if (ReadProperty(supply, "scope") == "Device") continue;
    if (ReadProperty(supply, "type") == "Battery") {
      discharging |= ReadProperty(supply, "status") == "Discharging";
    } else if (ReadProperty(supply, "online") == "1") {
      return false;
    }
  }
  return discharging;
}

}  // namespace vok
