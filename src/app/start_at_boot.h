// Starting when the machine boots: as a service on Windows NT, through a registry value on Windows 9x.
#pragma once

#include <string_view>

namespace vok {

inline constexpr std::string_view kStartAtBootKey = "Windows95Service";
inline constexpr std::string_view kDefaultServiceName = "VOK Service";

extern bool gStartAtBoot;

/// The instance that this process is, or `kNoInstance`. It is part of every registered name.
extern int gInstanceNumber;

/// Brings the system's registration in line with `gStartAtBoot`. A failure is shown on the screen.
void RegisterStartAtBoot();

}  // namespace vok
