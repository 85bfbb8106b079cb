// Durable files on Windows. Names are in the system's ANSI code page.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <optional>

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
  // The sharing is that of the runtime's own open, so that others may read and write the file meanwhile.
  const HANDLE handle =
      CreateFileA(name.c_str(), read ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, read ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  const HANDLE handle =
      CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return StreamOf(handle, _O_WRONLY | (text ? _O_TEXT : _O_BINARY), text ? "w" : "wb");
}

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
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information)) return {};
  const auto join = [](DWORD high, DWORD low) { return static_cast<std::int64_t>(high) << 32 | low; };
  return {join(information.nFileSizeHigh, information.nFileSizeLow),
          join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime)};
}

bool IsCutShort(std::FILE* file, std::int64_t size_at_open) {
  const std::int64_t position = _ftelli64(file), size = FileSize(file);
  return position >= 0 && size >= 0 && (size < position || size < size_at_open);
}

bool CutFile(const std::string& name, std::int64_t size) {
  const int file = _open(name.c_str(), _O_WRONLY | _O_BINARY);
  if (file < 0) return false;
  const bool cut = _chsize_s(file, size) == 0;
  return _close(file) == 0 && cut;
}

/// What tells a file apart whatever its name: its volume and its index there. Links share it.
using FileIdentity = std::array<DWORD, 3>;

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  // No access is asked, so that neither a file in use nor a folder refuses the question.
  const HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                      information.nFileIndexLow};
}

bool IsSameFile(const std::string& one, const std::string& other) {
  const std::optional<FileIdentity> identity = IdentityOf(one);
  if (identity && identity == IdentityOf(other)) return true;
  const auto full_name = [](const std::string& name) -> std::string {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? name : full;
  };
  return lstrcmpiA(full_name(one).c_str(), full_name(other).c_str()) == 0;
}

std::string FollowLinks(const std::string& name) { return name; }

bool EnterFolder(const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()); }

}  // namespace vok
