// A byte-range lock, which the handle holds until it is closed or the process ends. Other processes of
// any user, and other machines that reach the folder through a file server, see it.
//
// A lock is worth something only on the file that stands at the name, so every lock is followed by a look
// at the name, and a process that removes the file holds all of its bytes while it does so. Windows shows a
// link as a reparse point. Wine shows a Unix link as the file that it leads to, and one that leads nowhere
// as no file at all, whose name yet cannot be created: there the file is known for the folder's own by the
// system's final name for it, which follows every link.
//
// Windows removes a file only once its last handle is closed, and Wine opens one that is to be removed as if
// it were not. So the file is first renamed away, and a process that opened it before then finds that the
// name leads elsewhere and opens anew.
#include "platform/folder_lock.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace vok {
namespace {

/// Each try but the last found the file removed between its opening and its lock.
constexpr int kMostTries = 50;
/// Longer than a removal holds all of the bytes, from its lock to its close.
constexpr DWORD kRemovalTimeMs = 20;
/// A name that is taken but holds no file on so many looks in a row is a link that leads nowhere.
constexpr int kLooksAtNothing = 3;

constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
/// A link is opened as itself, where the system can do so.
constexpr DWORD kAsItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

HANDLE gLockFile = INVALID_HANDLE_VALUE;
std::uint64_t gLockedByte = 0;
bool gMade = false;
std::string gLockName;

struct Identity {
  DWORD volume, high, low;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  return Identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

bool IsAtName(HANDLE file, const std::string& name) {
  const HANDLE named =
      CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, kSharing, nullptr, OPEN_EXISTING, kAsItself, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const std::optional<Identity> opened = IdentityOf(file), at_name = IdentityOf(named);
  CloseHandle(named);
  return opened && opened == at_name;
}

/// What the system calls the file that the handle leads to, the same by every name; empty if it does not say.
std::wstring FinalName(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, name.data(), MAX_PATH, FILE_NAME_NORMALIZED);
  if (length >= MAX_PATH) {
    name.resize(length);
    length = GetFinalPathNameByHandleW(handle, name.data(), length, FILE_NAME_NORMALIZED);
  }
  name.resize(length < name.size() ? length : 0);
  return name;
}

bool IsSameName(const std::wstring& one, const std::wstring& other) {
  return CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

/// Whether the open file is the lock file of the folder itself, rather than one that a link leads to.
bool IsFolders(HANDLE file, const std::string& folder) {
  const HANDLE opened_folder =
      CreateFileA(folder.c_str(), 0, kSharing, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Where the system names nothing, the reparse points alone tell the links.
  if (opened_folder == INVALID_HANDLE_VALUE) return true;
  const std::wstring folder_name = FinalName(opened_folder), file_name = FinalName(file);
  CloseHandle(opened_folder);
  if (folder_name.empty() || file_name.empty()) return true;
  const std::string_view lock_file = kFolderLockFile;
  return IsSameName(folder_name + L'\\' + std::wstring(lock_file.begin(), lock_file.end()), file_name);
}

/// What stands at the name, by the open handle, if it is anything but a plain file.
FolderLock Refusal(HANDLE file, const std::string& folder) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      return FolderLock::kPipe;
    default:
      return FolderLock::kDevice;
  }
  FILE_ATTRIBUTE_TAG_INFO kind;
  if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &kind, sizeof kind))
    return FolderLock::kCannotOpen;
  if (kind.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return FolderLock::kLink;
  if (kind.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FolderLock::kFolder;
  return IsFolders(file, folder) ? FolderLock::kTaken : FolderLock::kLink;
}

/// The plain file at the name, opened to write, or created; or why not. `again` if the name changed while
/// it was opened; `nothing` if it is taken, but by no file.
struct Opened {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool made = false, again = false, nothing = false;
  FolderLock refusal = FolderLock::kCannotOpen;
};

Opened Create(const std::string& name) {
  // Only a file that this process created may go with it, so its handle may remove it.
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kSharing, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) return {.file = file, .made = true};
  if (GetLastError() != ERROR_FILE_EXISTS) return {};
  const bool nothing =
      GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
  return {.again = true, .nothing = nothing};
}

Opened Open(const std::string& name, const std::string& folder) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Wine gives no attributes for a pipe or a device, but opens them; their type tells what they are.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return Create(name);
    if (GetLastError() != ERROR_INVALID_PARAMETER) return {};
  } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return {.refusal = FolderLock::kLink};
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return {.refusal = FolderLock::kFolder};
  }
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, kSharing, nullptr,
                                  OPEN_EXISTING, kAsItself, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {.again = error == ERROR_FILE_NOT_FOUND};
  }
  if (const FolderLock refusal = Refusal(file, folder); refusal != FolderLock::kTaken) {
    CloseHandle(file);
    return {.refusal = refusal};
  }
  return {.file = file};
}

OVERLAPPED At(std::uint64_t start) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(start);
  at.OffsetHigh = static_cast<DWORD>(start >> 32);
  return at;
}

bool Lock(HANDLE file, std::uint64_t start, std::uint64_t length) {
  OVERLAPPED at = At(start);
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(length),
                    static_cast<DWORD>(length >> 32), &at);
}

bool Unlock(HANDLE file, std::uint64_t start, std::uint64_t length) {
  OVERLAPPED at = At(start);
  return UnlockFileEx(file, 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
}

bool IsHeld() { return GetLastError() == ERROR_LOCK_VIOLATION; }

/// Takes the file away from its name, to a name of this process's own, and has it removed once the last
/// handle to it is closed.
void Remove(HANDLE file, const std::string& name) {
  std::string full(MAX_PATH, '\0');
  full.resize(GetFullPathNameA(name.c_str(), MAX_PATH, full.data(), nullptr));
  if (full.empty() || full.size() >= MAX_PATH) return;
  // The system's own form of a full name, which Wine too takes for a rename.
  const std::string away = "\\??\\" + full + '.' + std::to_string(GetCurrentProcessId());
  std::wstring wide_away(away.size(), L'\0');
  wide_away.resize(MultiByteToWideChar(CP_ACP, 0, away.data(), static_cast<int>(away.size()),
                                       wide_away.data(), static_cast<int>(wide_away.size())));
  std::string buffer(sizeof(FILE_RENAME_INFO) + wide_away.size() * sizeof(wchar_t), '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->FileNameLength = static_cast<DWORD>(wide_away.size() * sizeof(wchar_t));
  wide_away.copy(rename->FileName, wide_away.size());
  if (!SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) return;
  FILE_DISPOSITION_INFO removal{TRUE};
  SetFileInformationByHandle(file, FileDispositionInfo, &removal, sizeof removal);
}

}  // namespace

FolderLock LockFolder(const std::string& folder, std::string_view name) {
  const std::string lock_name = (folder.empty() ? "." : folder) + '\\' + std::string(kFolderLockFile);
  const auto byte = static_cast<std::uint64_t>(LockedByte(name));
  int looks_at_nothing = 0;
  for (int tries = 1; tries <= kMostTries; ++tries) {
    const Opened opened = Open(lock_name, folder.empty() ? "." : folder);
    looks_at_nothing = opened.nothing ? looks_at_nothing + 1 : 0;
    if (looks_at_nothing == kLooksAtNothing) return FolderLock::kLink;
    if (opened.again) continue;
    if (opened.file == INVALID_HANDLE_VALUE) return opened.refusal;
    bool locked = Lock(opened.file, byte, 1);
    if (!locked && IsHeld()) {
      // Perhaps by a process that is removing the file.
      Sleep(kRemovalTimeMs);
      locked = IsAtName(opened.file, lock_name) && Lock(opened.file, byte, 1);
    }
    const bool held = !locked && IsHeld();
    if (locked && IsAtName(opened.file, lock_name)) {
      gLockFile = opened.file;
      gLockedByte = byte;
      gMade = opened.made;
      gLockName = lock_name;
      return FolderLock::kTaken;
    }
    const bool removed = !IsAtName(opened.file, lock_name);
    CloseHandle(opened.file);
    if (removed) continue;
    return held ? FolderLock::kInUse : FolderLock::kCannotLock;
  }
  return FolderLock::kCannotOpen;
}

void UnlockFolder(bool remove_if_made) {
  if (gLockFile == INVALID_HANDLE_VALUE) return;
  // A lock of Windows never takes in another of the same handle, so the byte is let go first; a process that
  // takes it meanwhile keeps the file.
  if (remove_if_made && gMade && Unlock(gLockFile, gLockedByte, 1) &&
      Lock(gLockFile, kFirstLockedByte, kLockedBytes) && IsAtName(gLockFile, gLockName)) {
    Remove(gLockFile, gLockName);
  }
  CloseHandle(std::exchange(gLockFile, INVALID_HANDLE_VALUE));
}

}  // namespace vok
