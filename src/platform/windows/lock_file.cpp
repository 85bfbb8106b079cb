// The lock file on Windows, opened by its name. A byte-range lock belongs to the handle until it is closed
// or the process ends; other processes of any user, and other machines that reach the folder through a file
// server, see it.
//
// What stands at the name is first opened as itself, to ask what it is, and only the plain file that was
// asked about is then opened to be locked. Windows shows a link as a reparse point. Wine shows a Unix link as
// the file that it leads to, and one that leads nowhere as no file at all, whose name yet cannot be created:
// there the file is known for the folder's own by the system's final name for it, which follows every link.
//
// Windows removes a file only once its last handle is closed, and Wine opens one that is to be removed as if
// it were not. So the file is first renamed away, and a process that opened it before then finds that the
// name leads elsewhere and opens anew.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/lock_file.h"

#include "platform/names.h"

namespace vok::lock_file {
namespace {

constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
/// A link is opened as itself, where the system can do so.
constexpr DWORD kAsItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle Ours(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

std::string LockName(const Folder& folder) { return NameIn(folder.name, kFolderLockFile); }

/// The lock file's full name, which the system takes only shorter than MAX_PATH: the one place that decides
/// how long a name may be. Empty where there is none, with the reason in GetLastError.
std::string FullLockName(const Folder& folder) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(LockName(folder).c_str(), MAX_PATH, full, nullptr);
  if (length == 0) return "";
  // A name too long for the room comes back as the room that it needs.
  if (length >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return "";
  }
  return std::string(full, length);
}

/// Which file a handle leads to. A removed file's index may come again at once, for whatever is made next at
/// its name, so its kind is part of it.
struct Identity {
  DWORD volume, high, low, type;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  return Identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow,
                  GetFileType(handle)};
}

/// Whatever stands at the name, opened as itself with no right but to ask about it.
HANDLE OpenToAsk(const std::string& name) {
  return CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, kSharing, nullptr, OPEN_EXISTING, kAsItself,
                     nullptr);
}

/// What the system calls the file that the handle leads to, the same by every name; empty if it does not say.
std::wstring FinalName(HANDLE handle) {
  // Asked with no room, the system gives the room that the name needs, its end included.
  std::wstring name(GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED), L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  name.resize(length < name.size() ? length : 0);
  return name;
}

bool IsSameName(const std::wstring& one, const std::wstring& other) {
  return CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

/// Whether the open file is the lock file of the folder itself, rather than one that a link leads to.
bool IsFolders(HANDLE file, const Folder& folder) {
  const HANDLE opened_folder = CreateFileA(folder.name.c_str(), 0, kSharing, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Where the system names nothing, the reparse points alone tell the links.
  if (opened_folder == INVALID_HANDLE_VALUE) return true;
  const std::wstring folder_name = FinalName(opened_folder), file_name = FinalName(file);
  CloseHandle(opened_folder);
  if (folder_name.empty() || file_name.empty()) return true;
  const std::string_view lock_file = kFolderLockFile;
  return IsSameName(folder_name + L'\\' + std::wstring(lock_file.begin(), lock_file.end()), file_name);
}

/// What the open handle leads to, if it is anything but the folder's plain file: the one place that decides.
FolderLock Refusal(HANDLE file, const Folder& folder) {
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

Opened Create(const std::string& name) {
  // Only a file that this process created may go with it, so its handle may remove it.
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kSharing, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) return {.file = Ours(file), .made = true};
  if (GetLastError() != ERROR_FILE_EXISTS) return {};
  const bool nothing =
      GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND;
  return {.again = true, .nothing = nothing};
}

OVERLAPPED At(std::int64_t start) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(start);
  at.OffsetHigh = static_cast<DWORD>(start >> 32);
  return at;
}

}  // namespace

FolderLock OpenFolder(const std::string& name, Folder& folder) {
  const Folder named{kNoHandle, name};
  if (FullLockName(named).empty())
    return GetLastError() == ERROR_FILENAME_EXCED_RANGE ? FolderLock::kNameTooLong : FolderLock::kCannotOpen;
  folder = named;
  return FolderLock::kTaken;
}

void CloseFolder(Folder& folder) { folder = {}; }

Opened Open(const Folder& folder, Access access) {
  const std::string name = LockName(folder);
  const HANDLE asked = OpenToAsk(name);
  if (asked == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILENAME_EXCED_RANGE) return {.refusal = FolderLock::kNameTooLong};
    if (error != ERROR_FILE_NOT_FOUND || access == Access::kRead) return {};
    return Create(name);
  }
  const FolderLock refusal = Refusal(asked, folder);
  const std::optional<Identity> identity = IdentityOf(asked);
  CloseHandle(asked);
  if (refusal != FolderLock::kTaken) return {.refusal = refusal};
  // What stands at the name may change after the question: a link is opened as itself, and what was
  // opened is taken only if it is the file that was asked about.
  const DWORD rights = access == Access::kWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  const HANDLE file = CreateFileA(name.c_str(), rights, kSharing, nullptr, OPEN_EXISTING, kAsItself, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {.again = GetLastError() == ERROR_FILE_NOT_FOUND};
  if (identity && IdentityOf(file) == identity) return {.file = Ours(file)};
  CloseHandle(file);
  return {.again = true};
}

Locked Lock(Handle file, Access access, std::int64_t start, std::int64_t length) {
  OVERLAPPED at = At(start);
  const auto low = static_cast<DWORD>(length), high = static_cast<DWORD>(length >> 32);
  // A handle that may only read takes a shared lock, which any holder of the bytes refuses, and gives it
  // back at once.
  const DWORD kind = access == Access::kWrite ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (!LockFileEx(Native(file), kind | LOCKFILE_FAIL_IMMEDIATELY, 0, low, high, &at))
    return GetLastError() == ERROR_LOCK_VIOLATION ? Locked::kHeld : Locked::kFailed;
  if (access == Access::kRead) Unlock(file, start, length);
  return Locked::kTaken;
}

void Unlock(Handle file, std::int64_t start, std::int64_t length) {
  OVERLAPPED at = At(start);
  UnlockFileEx(Native(file), 0, static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &at);
}

bool IsAtName(Handle file, const Folder& folder) {
  const HANDLE named = OpenToAsk(LockName(folder));
  if (named == INVALID_HANDLE_VALUE) return false;
  const std::optional<Identity> opened = IdentityOf(Native(file)), at_name = IdentityOf(named);
  CloseHandle(named);
  return opened && opened == at_name;
}

void TakeName(Handle file, const Folder& folder) {
  const std::string full = FullLockName(folder);
  if (full.empty()) return;
  // To a name of this process's own, in the system's own form of a full name, which Wine too takes.
  const std::string away = "\\??\\" + full + '.' + std::to_string(GetCurrentProcessId());
  std::wstring wide_away(away.size(), L'\0');
  wide_away.resize(MultiByteToWideChar(CP_ACP, 0, away.data(), static_cast<int>(away.size()),
                                       wide_away.data(), static_cast<int>(wide_away.size())));
  std::string buffer(sizeof(FILE_RENAME_INFO) + wide_away.size() * sizeof(wchar_t), '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->FileNameLength = static_cast<DWORD>(wide_away.size() * sizeof(wchar_t));
  wide_away.copy(rename->FileName, wide_away.size());
  if (!SetFileInformationByHandle(Native(file), FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
    return;
  FILE_DISPOSITION_INFO removal{TRUE};
  SetFileInformationByHandle(Native(file), FileDispositionInfo, &removal, sizeof removal);
}

void Close(Handle file) { CloseHandle(Native(file)); }

void Pause(std::chrono::milliseconds time) { Sleep(static_cast<DWORD>(time.count())); }

}  // namespace vok::lock_file
