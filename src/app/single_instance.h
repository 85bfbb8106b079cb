// One process for each settings file, across all users and sessions. The lock on the folder's lock file
// (driver/folder_claim.h) keeps every other process out, the Linux program's and those of other machines
// too. A mutex named after the settings file's folder and name marks the main window, so that a second
// process that finds the file locked can bring the first one up. Two folders may share a name for the
// mutex, as all those of one volume under Wine may share an identity, so the mutex alone refuses nobody.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

/// Nothing if the folder cannot be opened, with the reason in GetLastError.
std::optional<FolderIdentity> IdentifyFolder(const std::string& folder);

/// Of the settings file of that last name in the folder.
std::int32_t InstanceHash(FolderIdentity folder, std::string_view settings_name);

/// Takes the mutex of `gInstanceHash` for this process, which holds the settings file, and marks its window
/// with the hash, unless the mutex is another folder's: false if there is no mutex at all.
bool ClaimInstance(HWND main_window);

/// Brings up the window of the process that holds the settings file, if it is one of this program's on this
/// desktop: whether there was one.
bool ShowFirstProcess();

/// Lets another process have the settings file.
void ReleaseInstance();

}  // namespace vok
