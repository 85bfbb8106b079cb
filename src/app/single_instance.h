// One process for each working folder and instance number, across all users and sessions. A hash of the
// two names a mutex, and marks the main window so that a second process can find the first.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace vok {

extern std::int32_t gInstanceHash;

/// Null when this process does not hold the instance.
extern HANDLE gInstanceMutex;

std::int32_t InstanceHash(std::string_view folder, int instance);

/// Claims `gInstanceHash` for this process and marks its window. If another process has it, that one's
/// window is brought up and the answer is false.
bool ClaimInstance(HWND main_window);

/// Lets another process have the instance.
void ReleaseInstance();

}  // namespace vok
