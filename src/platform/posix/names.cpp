// Names on Linux: any bytes but '/' and the zero, taken as they are. The screen reads them as UTF-8.
#include "platform/names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace vok {

std::string FolderPart(std::string_view name) {
  const std::size_t separator = name.find_last_of('/');
  if (separator == name.npos) return {};
  // "//a" and "/a" both lie in the root; "a//b" in "a".
  const std::size_t end = name.find_last_not_of('/', separator);
  return std::string(name.substr(0, end == name.npos ? 1 : end + 1));
}

std::string LastPart(std::string_view name) {
  const std::size_t separator = name.find_last_of('/');
  return std::string(separator == name.npos ? name : name.substr(separator + 1));
}

std::string NameIn(std::string_view folder, std::string_view last) {
  if (folder.empty()) return std::string(last);
  return std::string(folder) + (folder.ends_with('/') ? "" : "/") + std::string(last);
}

Letter LetterAt(std::string_view text, std::size_t at) {
  // The first byte of a sequence says how many bytes follow it, each of the form 10xxxxxx.
  const auto byte = static_cast<unsigned char>(text[at]);
  const std::size_t length = byte > 0xF4 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 1;
  const std::size_t end = std::min(at + length, text.size());
  for (std::size_t next = at + 1; next < end; ++next) {
    if ((static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) return {1, 1};
  }
  return {end - at, 1};
}

Standing WhatStandsAt(const std::string& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Standing::kNothing : Standing::kUnknown;
  if (S_ISLNK(status.st_mode)) return Standing::kLink;
  if (S_ISREG(status.st_mode)) return Standing::kFile;
  return S_ISDIR(status.st_mode) ? Standing::kFolder : Standing::kOther;
}

bool IsThere(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) == 0;
}

bool IsMissing(const std::string& name) {
  struct stat status {};
  return stat(name.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool SetWriteTime(const std::string& name, std::int64_t milliseconds) {
  const timespec times[2] = {{0, UTIME_OMIT},
                             {static_cast<time_t>(milliseconds / 1000), (milliseconds % 1000) * 1'000'000}};
  return utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
}

}  // namespace vok
