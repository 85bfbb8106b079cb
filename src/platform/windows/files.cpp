// Durable files on Windows. Names are in the system's ANSI code page.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vok {
namespace {

/// The stream of an open handle, which it then owns; null if there is none, and the handle is closed.
std::FILE* StreamOf(HANDLE handle, int flags, const char* mode) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* const file = _fdopen(descriptor, mode);
  if (!file) _close(descriptor);
  return file;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& name, Access access) {
  const bool read = access == Access::kRead;
  // The runtime seeks to the end before each write and goes on if that fails, which would write the line over
  // the first bytes of the file. A file open for appending alone takes every write at its end.
  constexpr DWORD kAppending = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
  // The sharing is that of the runtime's own open, so that others may read and write the file meanwhile.
  const HANDLE handle =
      CreateFileA(name.c_str(), read ? GENERIC_READ : kAppending, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  read ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing =
        error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
    errno = missing ? ENOENT : EACCES;
    return nullptr;
  }
  // A folder cannot be opened so; a device such as CON or NUL, or a pipe, is of another type.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    errno = EINVAL;
    return nullptr;
  }
  return read ? StreamOf(handle, _O_RDONLY | _O_BINARY, "rb") : StreamOf(handle, _O_APPEND | _O_TEXT, "a");
}

std::FILE* CreateNewFile(const std::string& name, bool text) {
  DeleteFileA(name.c_str());
  // Whatever stands at the name now was put there after the removal, and is not written into.
  return CreateFileAtFreeName(name, text);
}

std::FILE* CreateFileAtFreeName(const std::string& name, bool text) {
  const HANDLE handle =
      CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST : EACCES;
    return nullptr;
  }
  return StreamOf(handle, _O_WRONLY | (text ? _O_TEXT : _O_BINARY), text ? "w" : "wb");
}

unsigned ProcessNumber() { return GetCurrentProcessId(); }

bool CommitFile(std::FILE* file) { return std::fflush(file) == 0 && _commit(_fileno(file)) == 0; }

void CommitFileName(const std::string&) {}

bool RenameOver(const std::string& from, const std::string& to) {
  // A file that is open cannot be renamed or replaced, and virus scanners open every new file for a moment.
  constexpr int kAttempts = 50;
  constexpr DWORD kPauseMs = 20;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    Sleep(kPauseMs);
  }
  return false;
}

bool SeekTo(std::FILE* file, std::int64_t offset) { return _fseeki64(file, offset, SEEK_SET) == 0; }

std::int64_t FileSize(std::FILE* file) { return _filelengthi64(_fileno(file)); }

FileState StateOf(std::FILE* file) {
  BY_HANDLE_FILE_INFORMATION information;
  FILE_BASIC_INFO times;  // the only one with the time of last change
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))
    return {};
  const auto join = [](DWORD high, DWORD low) { return static_cast<std::int64_t>(high) << 32 | low; };
  return {join(information.nFileSizeHigh, information.nFileSizeLow), times.LastWriteTime.QuadPart,
          times.ChangeTime.QuadPart, information.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(join(information.nFileIndexHigh, information.nFileIndexLow))};
}

std::int64_t WriteTimeMilliseconds(const FileState& state) {
  // A file time counts tenths of a microsecond from 1601.
  constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000, kTicksPerMillisecond = 10'000;
  return (state.write_time - kTicksTo1970) / kTicksPerMillisecond;
}

bool IsCutShort(std::FILE* file, std::int64_t size_at_open) {
  const std::int64_t position = _ftelli64(file), size = FileSize(file);
  return position >= 0 && size >= 0 && (size < position || size < size_at_open);
}

/// What tells a file apart whatever its name: its volume and its index there. Links share it.
using FileIdentity = std::array<DWORD, 3>;

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

/// A handle that asks no access, so that neither a file in use nor a folder refuses the question.
HANDLE OpenToAsk(const std::string& name) {
  return CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  const HANDLE handle = OpenToAsk(name);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIdentity> identity = IdentityOf(handle);
  CloseHandle(handle);
  return identity;
}

Cut CutOpenFile(std::FILE* file, std::int64_t size) {
  if (std::fflush(file) != 0) return Cut::kFailed;
  // A file that is open for appending alone cannot be cut, but another handle of the same file can. Wine
  // opens that handle by the name, which may lead to another file by now.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  const HANDLE cutter = ReOpenFile(handle, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
  if (cutter == INVALID_HANDLE_VALUE) return Cut::kFailed;
  const std::optional<FileIdentity> written = IdentityOf(handle), reached = IdentityOf(cutter);
  if (!written || written != reached) {
    CloseHandle(cutter);
    return written ? Cut::kNotThisFile : Cut::kFailed;
  }
  LARGE_INTEGER end;
  end.QuadPart = size;
  const bool cut = SetFilePointerEx(cutter, end, nullptr, FILE_BEGIN) && SetEndOfFile(cutter);
  return CloseHandle(cutter) && cut ? Cut::kDone : Cut::kFailed;
}

namespace {

/// The full name, cleared of "." and "..", of the forward slashes and of the dots and blanks at the end that
/// the system drops; or the name itself.
std::string FullName(const std::string& name) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
  return length == 0 || length >= MAX_PATH ? name : full;
}

/// A full name cut at its last separator, which a root such as "Q:\" keeps.
std::pair<std::string, std::string> FolderAndLastName(const std::string& full_name) {
  return {FolderToOpen(full_name), LastPart(full_name)};
}

/// As the file system compares names: letter by letter, and blind to case.
bool IsSameName(const std::string& one, const std::string& other) {
  const auto wide = [](const std::string& name) -> std::optional<std::wstring> {
    std::wstring text(name.size(), L'\0');
    const int length =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                            text.data(), static_cast<int>(text.size()));
    if (length == 0 && !name.empty()) return std::nullopt;
    text.resize(length);
    return text;
  };
  const std::optional<std::wstring> first = wide(one), second = wide(other);
  // Two names that cannot both be read as letters are the same only byte for byte.
  if (!first || !second) return one == other;
  return CompareStringOrdinal(first->data(), static_cast<int>(first->size()), second->data(),
                              static_cast<int>(second->size()), TRUE) == CSTR_EQUAL;
}

/// What the system calls the open file, of any length: "\??\C:\folder\file" under Wine, whose
/// GetFinalPathNameByHandle gives up where the name is longer than MAX_PATH; a device's name on Windows.
/// Empty if there is none.
std::wstring ObjectName(HANDLE handle) {
  // The room of the longest name that the system gives, whose length is counted in 16 bits.
  std::vector<std::byte> room(sizeof(OBJECT_NAME_INFORMATION) + 0x10000);
  if (!NT_SUCCESS(NtQueryObject(handle, ObjectNameInformation, room.data(), static_cast<ULONG>(room.size()),
                                nullptr)))
    return L"";
  const UNICODE_STRING& name = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(room.data())->Name;
  return std::wstring(name.Buffer, name.Length / sizeof(wchar_t));
}

/// The system's final name for the open file or folder, through every link, of whatever length, in the form
/// that other calls take; empty if the system names none, or if the code page cannot hold a letter of it: the
/// name that leads there is then the only one to go by.
std::string FinalName(HANDLE handle) {
  std::wstring wide(MAX_PATH, L'\0');
  DWORD length = 0;
  // Asked with too little room, Windows gives the room that the name needs, and Wine the name's length.
  while ((length = GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                             FILE_NAME_NORMALIZED)) >= wide.size())
    wide.resize(length + 1);
  wide.resize(length);
  if (wide.empty()) wide = ObjectName(handle);
  auto [name, whole] = InCodePage(wide);
  if (!whole) return "";
  // The name comes as "\\?\C:\folder\file", or for a share as "\\?\UNC\server\share\file"; Wine's
  // long one with "\??\" in front. A device's name is none that the other calls take.
  constexpr std::string_view kPrefixes[] = {"\\\\?\\", "\\??\\"}, kShare = "UNC\\";
  static_assert(kPrefixes[0].size() == kPrefixes[1].size());
  if (!std::ranges::any_of(kPrefixes, [&](std::string_view prefix) { return name.starts_with(prefix); }))
    return "";
  name.erase(0, kPrefixes[0].size());
  return name.starts_with(kShare) ? name.replace(0, kShare.size(), "\\\\") : name;
}

}  // namespace

bool IsSameFile(const std::string& one, const std::string& other) {
  const std::optional<FileIdentity> identity = IdentityOf(one), other_identity = IdentityOf(other);
  if (identity && other_identity) return identity == other_identity;
  // A file that is not there yet is the other if it would be created in the same folder under the same name,
  // whatever the case of its letters.
  const auto [folder, last_name] = FolderAndLastName(FullName(one));
  const auto [other_folder, other_last_name] = FolderAndLastName(FullName(other));
  const std::optional<FileIdentity> folder_identity = IdentityOf(folder);
  return IsSameName(last_name, other_last_name) && folder_identity &&
         folder_identity == IdentityOf(other_folder);
}

bool HasFolder(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(FolderAndLastName(FullName(name)).first.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

/// Where the links at the end of the name lead, as `WhereLinksLead` gives it, and the reason why the name
/// could not be opened, if it could not.
std::pair<std::string, DWORD> LeadAndError(const std::string& name) {
  const std::string full = FullName(name);
  const HANDLE handle = OpenToAsk(full);
  if (handle == INVALID_HANDLE_VALUE) return {full, GetLastError()};
  const std::string final_name = FinalName(handle);
  CloseHandle(handle);
  return {final_name.empty() ? full : final_name, ERROR_SUCCESS};
}

}  // namespace

std::string WhereLinksLead(const std::string& name) { return LeadAndError(name).first; }

std::string ResolvedName(const std::string& name) {
  const std::string target = WhereLinksLead(name);
  // Under Wine a link shows as the file that it leads to, so a file of the current folder is told by where
  // its name leads, not by how the name looks. Such a name keeps leading there, for each folder is entered
  // by its final name, through no link that may change.
  const auto [folder, last_name] = FolderAndLastName(target);
  const std::optional<FileIdentity> identity = IdentityOf(folder);
  const bool here =
      FolderPart(name).empty() && IsSameName(last_name, name) && identity && identity == IdentityOf(".");
  return here ? name : target;
}

// A folder is opened as a file is, and its final name too follows every link on the way.
std::string FullFolderName(const std::string& folder) { return WhereLinksLead(folder); }

bool EnterFolder(const std::string& folder) {
  // Wine takes a relative name through the current folder's name, and Windows too takes some so, such as a
  // rename's new name: a link on the way would lead each of them wherever it leads by then. The final name
  // goes through no link, so every later name stays in the folder that was entered, whose lock VOK holds.
  return SetCurrentDirectoryA(WhereLinksLead(folder).c_str());
}

std::string CurrentFolder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return InCodePage(folder).name;
}

namespace {

/// The volume and the index of a file, as a held file keeps them.
std::pair<std::uint64_t, std::uint64_t> Packed(const FileIdentity& identity) {
  return {identity[0], std::uint64_t{identity[1]} << 32 | identity[2]};
}

/// Opens the folder to ask its name later, and keeps its identity; false where it cannot be told by that.
bool HoldFolder(const std::string& name, OpenFolder& folder, std::uint64_t& volume, std::uint64_t& index) {
  const HANDLE handle = OpenToAsk(name);
  if (handle == INVALID_HANDLE_VALUE) return false;
  folder = OpenFolder(reinterpret_cast<std::intptr_t>(handle));
  const std::optional<FileIdentity> identity = IdentityOf(handle);
  if (!identity) return false;
  std::tie(volume, index) = Packed(*identity);
  return true;
}

}  // namespace

// Windows reaches no file through an open folder, so the file is reached by its name, and a name that leads
// into another folder is seen by the look that precedes each write. The folder is held open all the same,
// sharing every access, for the system to say what it is called by now.
OpenFolder::~OpenFolder() {
  if (folder_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(folder_));
}

HeldFile::HeldFile(const std::string& name) {
  taken_name_ = WhereLinksLead(name);
  const auto [folder, last_name] = FolderAndLastName(taken_name_);
  last_name_ = last_name;
  name_ = ResolvedName(name);
  identified_ = HoldFolder(folder, folder_, volume_, index_);
}

namespace {

/// The first folder on the way to the file of this full name that the system refuses to open for want of
/// rights, so that what lies beyond it cannot be seen; empty if none is.
std::string ClosedFolderOnTheWay(const std::string& full_name) {
  // The way begins past the drive, "C:\", or past the share, "\\server\share\", which are their own folders.
  std::vector<std::string> way;
  for (std::string folder = FolderPart(full_name); !folder.empty() && FolderPart(folder) != folder;
       folder = FolderPart(folder))
    way.push_back(folder);
  for (auto folder = way.rbegin(); folder != way.rend(); ++folder) {
    const HANDLE handle = OpenToAsk(*folder);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    } else if (GetLastError() == ERROR_ACCESS_DENIED) {
      return *folder;
    }
  }
  return "";
}

}  // namespace

Reaching HeldFile::ReachedBy(const std::string& name) const {
  // A folder that was not there is known by its name alone.
  if (!identified_) return {IsSameName(ResolvedName(name), name_) ? Reach::kReached : Reach::kElsewhere};
  // Windows lets a user pass through a folder on the way that it may not look into, so a way refused is
  // seldom seen: where the system refuses to open the name or its folder for want of rights, the folder that
  // refuses is looked for. Under Wine a link on the way is followed by the system below it, out of sight:
  // a folder that refuses beyond a link is not found, and the look then says only that it cannot tell.
  const auto [target, error] = LeadAndError(name);
  if (error == ERROR_ACCESS_DENIED) return {Reach::kUnknown, ClosedFolderOnTheWay(target)};
  const auto [folder, last_name] = FolderAndLastName(target);
  const HANDLE handle = OpenToAsk(folder);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_ACCESS_DENIED ? Reaching(Reach::kUnknown, ClosedFolderOnTheWay(target))
                                                 : Reaching(Reach::kElsewhere);
  }
  const std::optional<FileIdentity> identity = IdentityOf(handle);
  CloseHandle(handle);
  return {IsSameName(last_name, last_name_) && identity && Packed(*identity) == std::pair(volume_, index_)
              ? Reach::kReached
              : Reach::kElsewhere};
}

namespace {

/// The full name of the first folder in `parent` for which the condition holds; empty if there is none. One
/// whose name the code page cannot hold can be named by no other call, and is passed over.
std::string FindFolderIn(const std::string& parent,
                         const std::function<bool(const std::string&)>& condition) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Widened(NameIn(parent, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  std::string match;
  do {
    const auto [name, whole] = InCodePage(found.cFileName);
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !whole || name == "." || name == "..")
      continue;
    if (const std::string folder = NameIn(parent, name); condition(folder)) match = folder;
  } while (match.empty() && FindNextFileW(search, &found));
  FindClose(search);
  return match;
}

/// The full name of the held folder as the user finds it now, `taken_folder` when it was taken; empty where
/// it is found nowhere.
std::string PresentFolderName(const OpenFolder& held, std::pair<std::uint64_t, std::uint64_t> identity,
                              const std::string& taken_folder) {
  const auto is_held = [&](const std::string& folder) {
    const std::optional<FileIdentity> found = folder.empty() ? std::nullopt : IdentityOf(folder);
    return found && Packed(*found) == identity;
  };
  // Windows gives a folder that was moved its new name. Wine goes on giving it the name that it had, which by
  // then leads to a folder made anew there, or to none; so the folder is looked for where a rename leaves it,
  // beside that name, by its identity. One that is found nowhere has been moved further, or removed.
  // One that this user may not open by its name cannot be told by its identity, and keeps the name that the
  // system gives it.
  const auto is_refused = [](const std::string& folder) {
    const HANDLE handle = folder.empty() ? INVALID_HANDLE_VALUE : OpenToAsk(folder);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
  };
  const std::string folder = FinalName(reinterpret_cast<HANDLE>(held.get()));
  if (is_held(folder) || is_refused(folder)) return folder;
  return FindFolderIn(FolderAndLastName(taken_folder).first, is_held);
}

}  // namespace

std::string HeldFile::PresentName() const {
  if (!identified_) return taken_name_;
  const std::string folder =
      PresentFolderName(folder_, {volume_, index_}, FolderAndLastName(taken_name_).first);
  return folder.empty() ? "" : NameIn(folder, last_name_);
}

HeldCurrentFolder::HeldCurrentFolder() : taken_name_(CurrentFolder()) {
  identified_ = HoldFolder(taken_name_, folder_, volume_, index_);
}

bool HeldCurrentFolder::NamesLeadIntoIt() const {
  if (!identified_) return true;
  const std::optional<FileIdentity> identity = IdentityOf(CurrentFolder());
  return identity && Packed(*identity) == std::pair(volume_, index_);
}

std::string HeldCurrentFolder::PresentName() const {
  return identified_ ? PresentFolderName(folder_, {volume_, index_}, taken_name_) : taken_name_;
}

}  // namespace vok
