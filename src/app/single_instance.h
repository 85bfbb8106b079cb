// One process for each working folder and instance number, across all users and sessions. A mutex named
// after the folder and the instance marks the main window, so that a second process can bring the first
// one up. The lock on the folder's lock file (driver/folder_claim.h) keeps out the processes that the mutex
// cannot reach: the Linux program's, and those of other machines.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vok {

extern std::int32_t gInstanceHash;

/// Null when this process does not hold the instance.
extern HANDLE gInstanceMutex;

/// What tells a folder from every other, whichever of its names leads to it: a case, a final dot, `.\`, a
/// link or a short name.
struct FolderIdentity {
  std::uint32_t volume = 0;  ///< the serial number of the volume that holds it
  std::uint64_t index = 0;   ///< its number on that volume
};

/// Nothing if the folder cannot be opened.
std::optional<FolderIdentity> IdentifyFolder(const std::string& folder);

std::int32_t InstanceHash(FolderIdentity folder, int instance);

enum class Claim { kTaken, kInUse, kFailed };

/// Claims `gInstanceHash` for this process and marks its window. If another process has it, that one's
/// window is brought up.
Claim ClaimInstance(HWND main_window);

/// Lets another process have the instance and the folder.
void ReleaseInstance();

}  // namespace vok
