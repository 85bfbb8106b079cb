// Names of files and folders, taken apart and put together as the system's own text: on Windows the bytes of
// the ANSI code page, on Linux whatever bytes the name holds. `std::filesystem::path` would read a narrow
// Windows name in one encoding and give it back in another, so no name of the program's goes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vok {

/// The folder of a name: all before its last separator, with a root such as "/" or "C:\" kept whole; empty
/// where the name has no folder part.
std::string FolderPart(std::string_view name);

/// The last part of a name: all after its last separator, or the whole name.
std::string LastPart(std::string_view name);

/// The name of `last` in `folder`; `last` alone where the folder is empty.
std::string NameIn(std::string_view folder, std::string_view last);

/// The folder that a name's file lies in, for a system call: its folder part, or "." where it has none.
inline std::string FolderToOpen(std::string_view name) {
  const std::string folder = FolderPart(name);
  return folder.empty() ? "." : folder;
}

/// Whether the name is one from a root, not from the current folder: its folders, taken off one by one, end
/// in a root, which is its own folder.
inline bool IsFromARoot(std::string_view name) {
  for (std::string folder = FolderPart(name);; folder = FolderPart(folder)) {
    if (folder.empty()) return false;
    if (FolderPart(folder) == folder) return true;
  }
}

/// What stands at a name, a link at its end not followed.
enum class Standing {
  kNothing,  ///< nothing, or a folder on the way is not there
  kFile,
  kFolder,
  kLink,     ///< a symbolic link, or on Windows any reparse point
  kOther,    ///< a device, a pipe, a socket
  kUnknown,  ///< it cannot be looked at, as in a folder that may not be searched
};
Standing WhatStandsAt(const std::string& name);

/// Whether a file or a folder is known to stand at the name once the links at its end are followed: false
/// too where that cannot be looked at.
bool IsThere(const std::string& name);

/// Whether it is known that nothing stands at the name once the links at its end are followed, or that a
/// folder on the way is not there: false where that cannot be looked at.
bool IsMissing(const std::string& name);

/// A letter of the system's text, as the screen shows it.
struct Letter {
  std::size_t bytes;
  std::size_t columns;  ///< 1, or 2 for a letter that is drawn twice as wide
};
/// The letter that starts at byte `at` of the text. On Linux it is a UTF-8 sequence, shown as one character;
/// on Windows a letter of the ANSI code page, of which one of two bytes, as in code page 932, is drawn twice
/// as wide as one of one byte. Where the text ends within a letter, what it holds of it is as wide as the
/// letter, for the rest may follow in the next text; any other byte that begins no letter is a letter of its
/// own.
Letter LetterAt(std::string_view text, std::size_t at);

/// Sets the time of the file's last write, in milliseconds since 1970; false if it cannot.
bool SetWriteTime(const std::string& name, std::int64_t milliseconds);

#ifdef _WIN32
/// A name that Windows gives in its own wide form, in the ANSI code page. Windows would put a look-alike in
/// place of a letter that the code page cannot hold ("o" for "ő"), which may name another file; here such
/// a letter is "?", which no name of a file holds, and the name is not whole.
struct NameInCodePage {
  std::string name;
  bool whole;
};
NameInCodePage InCodePage(std::wstring_view wide);

/// A name of the code page in the system's wide form.
std::wstring Widened(std::string_view name);

/// The number of the ANSI code page, as a message names it.
unsigned CodePage();
#endif

}  // namespace vok
