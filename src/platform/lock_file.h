// The few calls of each system from which the folder lock is built: open the lock file, lock a range of it,
// look at its name, take its name away. How the lock is taken and let go, which both programs must do alike,
// is written once over these, in folder_lock.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/folder_lock.h"

namespace vok::lock_file {

/// An open file or folder of the system: a descriptor, or a handle.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

/// The folder that holds the lock file, opened as the system resolves its name, where the system can open
/// files from an open folder; and its name, where it opens them by name.
struct Folder {
  Handle handle = kNoHandle;
  std::string name;
};

/// Opens the folder: kTaken, or why not (kCannotOpen, kNameTooLong).
FolderLock OpenFolder(const std::string& name, Folder& folder);
void CloseFolder(Folder& folder);

/// To write, for the lock; or only to read, to ask whether another process holds a byte.
enum class Access { kWrite, kRead };

/// The plain file at the lock file's name, opened, or created where `access` is kWrite; or why not.
struct Opened {
  Handle file = kNoHandle;
  bool made = false;     ///< created by this opening
  bool again = false;    ///< the name changed while it was opened, so it is to be opened anew
  bool nothing = false;  ///< the name is taken, but by no file that the system shows
  FolderLock refusal = FolderLock::kCannotOpen;
};
Opened Open(const Folder& folder, Access access);

enum class Locked { kTaken, kHeld, kFailed };
/// Locks the bytes against every other process. Through a file opened only to read, asks whether another
/// process holds any of them, and holds nothing: kTaken then says that none does.
Locked Lock(Handle file, Access access, std::int64_t start, std::int64_t length);
void Unlock(Handle file, std::int64_t start, std::int64_t length);

/// Whether the open file is the one that stands at the lock file's name now.
bool IsAtName(Handle file, const Folder& folder);

/// Takes the lock file's name away from the open file, which goes once it is closed.
void TakeName(Handle file, const Folder& folder);

void Close(Handle file);

void Pause(std::chrono::milliseconds time);

}  // namespace vok::lock_file
