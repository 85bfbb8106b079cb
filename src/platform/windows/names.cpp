// Names on Windows, in the ANSI code page. Both '\' and '/' separate folders; "C:" and "\\server\share" are
// roots. No byte of a separator is ever the second byte of a character of a code page that Windows offers
// as the ANSI one for these scripts, so the bytes can be searched for them.
#include "platform/names.h"

#include <windows.h>

namespace vok {
namespace {

constexpr std::string_view kSeparators = "\\/";

/// The length of the root at the start of the name: "C:\" or "C:", "\\server\share\", "\"; 0 for none.
std::size_t RootLength(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':')
    return name.size() > 2 && kSeparators.find(name[2]) != name.npos ? 3 : 2;
  if (name.starts_with("\\\\") || name.starts_with("//")) {
    const std::size_t server = name.find_first_of(kSeparators, 2);
    if (server == name.npos) return name.size();
    const std::size_t share = name.find_first_of(kSeparators, server + 1);
    return share == name.npos ? name.size() : share + 1;
  }
  return !name.empty() && kSeparators.find(name[0]) != name.npos ? 1 : 0;
}

}  // namespace

std::string FolderPart(std::string_view name) {
  const std::size_t root = RootLength(name);
  const std::size_t separator = name.find_last_of(kSeparators);
  if (separator == name.npos || separator < root) return std::string(name.substr(0, root));
  const std::size_t end = name.find_last_not_of(kSeparators, separator);
  return std::string(end == name.npos || end < root ? name.substr(0, root) : name.substr(0, end + 1));
}

std::string LastPart(std::string_view name) {
  const std::size_t root = RootLength(name);
  const std::size_t separator = name.find_last_of(kSeparators);
  return std::string(separator == name.npos || separator < root ? name.substr(root)
                                                                : name.substr(separator + 1));
}

std::string NameIn(std::string_view folder, std::string_view last) {
  if (folder.empty()) return std::string(last);
  // "C:" names the current folder of drive C, in which "C:x" lies.
  const bool joined =
      kSeparators.find(folder.back()) != folder.npos || (folder.size() == 2 && folder[1] == ':');
  return std::string(folder) + (joined ? "" : "\\") + std::string(last);
}

Standing WhatStandsAt(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Standing::kNothing
                                                                          : Standing::kUnknown;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Standing::kLink;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? Standing::kFolder : Standing::kFile;
}

bool IsThere(const std::string& name) {
  const HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A file that another process holds without sharing is there all the same.
    return GetLastError() == ERROR_SHARING_VIOLATION;
  }
  CloseHandle(handle);
  return true;
}

bool IsMissing(const std::string& name) {
  const HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool SetWriteTime(const std::string& name, std::int64_t milliseconds) {
  const HANDLE handle = CreateFileA(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A file time counts tenths of a microsecond from 1601.
  constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000, kTicksPerMillisecond = 10'000;
  const std::int64_t ticks = milliseconds * kTicksPerMillisecond + kTicksTo1970;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  const bool set = SetFileTime(handle, nullptr, nullptr, &time);
  return CloseHandle(handle) && set;
}

}  // namespace vok
