// Names on Windows, in the ANSI code page. Both '\' and '/' separate folders; "C:" and "\\server\share" are
// roots. In a code page of two-byte letters a letter's second byte may be that of '\', so the bytes are read
// letter by letter, and a separator is only ever a letter of its own.
#include "platform/names.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace vok {

Letter LetterAt(std::string_view text, std::size_t at) {
  if (!IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[at]))) return {1, 1};
  return {std::min<std::size_t>(2, text.size() - at), 2};
}

namespace {

bool IsSeparator(char letter) { return letter == '\\' || letter == '/'; }

/// Where the separators of the name stand, in order.
std::vector<std::size_t> SeparatorsOf(std::string_view name) {
  std::vector<std::size_t> separators;
  for (std::size_t at = 0; at < name.size(); at += LetterAt(name, at).bytes) {
    if (IsSeparator(name[at])) separators.push_back(at);
  }
  return separators;
}

/// The length of the root at the start of the name: "C:\" or "C:", "\\server\share\", "\"; 0 for none.
std::size_t RootLength(std::string_view name, const std::vector<std::size_t>& separators) {
  if (name.size() >= 2 && name[1] == ':' && LetterAt(name, 0).bytes == 1)
    return name.size() > 2 && IsSeparator(name[2]) ? 3 : 2;
  if (separators.size() >= 2 && separators[0] == 0 && separators[1] == 1) {
    // The server's name ends at the next separator, and the share's at the one after it.
    return separators.size() < 4 ? name.size() : separators[3] + 1;
  }
  return !separators.empty() && separators[0] == 0 ? 1 : 0;
}

/// Where the run of separators that ends at the last one begins.
std::size_t StartOfLastRun(const std::vector<std::size_t>& separators) {
  std::size_t index = separators.size() - 1;
  while (index > 0 && separators[index - 1] + 1 == separators[index]) --index;
  return separators[index];
}

}  // namespace

std::string FolderPart(std::string_view name) {
  const std::vector<std::size_t> separators = SeparatorsOf(name);
  const std::size_t root = RootLength(name, separators);
  if (separators.empty() || separators.back() < root) return std::string(name.substr(0, root));
  return std::string(name.substr(0, std::max(StartOfLastRun(separators), root)));
}

std::string LastPart(std::string_view name) {
  const std::vector<std::size_t> separators = SeparatorsOf(name);
  const std::size_t root = RootLength(name, separators);
  if (separators.empty() || separators.back() < root) return std::string(name.substr(root));
  return std::string(name.substr(separators.back() + 1));
}

std::string NameIn(std::string_view folder, std::string_view last) {
  if (folder.empty()) return std::string(last);
  // "C:" names the current folder of drive C, in which "C:x" lies.
  const std::vector<std::size_t> separators = SeparatorsOf(folder);
  const bool joined = (!separators.empty() && separators.back() == folder.size() - 1) ||
                      (folder.size() == 2 && folder[1] == ':');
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

NameInCodePage InCodePage(std::wstring_view wide) {
  if (wide.empty()) return {"", true};
  const int size = static_cast<int>(wide.size());
  // UTF-8, which a user may choose as the ANSI code page, holds every letter, and takes neither flag.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* const question = utf8 ? nullptr : "?";
  BOOL replaced = FALSE;
  BOOL* const asked = utf8 ? nullptr : &replaced;
  std::string name(WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, question, asked), '\0');
  name.resize(WideCharToMultiByte(CP_ACP, flags, wide.data(), size, name.data(),
                                  static_cast<int>(name.size()), question, asked));
  return {name, !replaced && !name.empty()};
}

std::wstring Widened(std::string_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  std::wstring wide(MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), static_cast<int>(wide.size())));
  return wide;
}

unsigned CodePage() { return GetACP(); }

}  // namespace vok
