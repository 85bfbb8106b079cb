// Reads the kernel's description of the power supplies: one folder for each, one file for each property.
#pragma once

#include <filesystem>

namespace vok {

/// Whether the supplies listed in `folder` show a system battery that discharges and no line online.
bool SuppliesShowBatteryPower(const std::filesystem::path& folder);

}  // namespace vok
