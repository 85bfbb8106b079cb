// What the standard library lacks for files that must survive a crash or a full disk.
// Names are narrow strings in the system's own encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/names.h"

namespace vok {

enum class Access { kRead, kAppend };

/// The bytes with which a file written as text ends each line.
#ifdef _WIN32
inline constexpr std::size_t kTextLineEndSize = 2;  // CR LF
#else
inline constexpr std::size_t kTextLineEndSize = 1;
#endif

/// Opens a file to read it as bytes, or to append text to it, created if missing. Anything but a regular file
/// is refused, and without waiting: a named pipe would hold the program in the open until someone came to its
/// other end, and a device or a folder has no lines to read or keep. Null with errno ENOENT if nothing stands
/// at the name, and with another code if the file cannot be opened or is refused.
std::FILE* OpenRegularFile(const std::string& name, Access access);

/// Removes whatever stands at the name, and creates an empty file there that is new and ours alone, without
/// following a link. So a link that someone placed at the name cannot lead the writing elsewhere, which
/// matters for a program that runs with the rights of the system. Null if that cannot be done.
std::FILE* CreateNewFile(const std::string& name, bool text);

/// Creates an empty file that is ours alone at a name where nothing stands, not even a link. Whatever stands
/// there is left as it is: null, with errno EEXIST, if the name is taken, and with another code if the file
/// cannot be created.
std::FILE* CreateFileAtFreeName(const std::string& name, bool text);

/// A number that no other running process has, for the names of temporary files that only this one takes.
unsigned ProcessNumber();

/// Flushes the stream and returns once its file's contents are on the disk.
[[nodiscard]] bool CommitFile(std::FILE* file);

/// Returns once the folder's entry for `name`, just created or renamed, is on the disk. Does nothing on a
/// system where `CommitFile` and `RenameOver` see to that themselves.
void CommitFileName(const std::string& name);

/// Gives `from` the name `to` in one step: at no moment is a file `to` missing or half replaced.
[[nodiscard]] bool RenameOver(const std::string& from, const std::string& to);

/// Moves to the byte `offset` of an open file, which may lie beyond 2 GiB.
bool SeekTo(std::FILE* file, std::int64_t offset);

/// The size of an open file, or -1.
std::int64_t FileSize(std::FILE* file);

/// What shows that an open file has been changed or replaced in place: its size, its last write and its last
/// change, which a removal, a rename or a write with its time of last write put back moves too; and which
/// file it is.
struct FileState {
  std::int64_t size = -1;  ///< -1 if the state cannot be read
  std::int64_t write_time = 0;
  std::int64_t change_time = 0;
  std::uint64_t volume = 0, index = 0;

  bool operator==(const FileState&) const = default;
  bool IsSameFile(const FileState& other) const { return volume == other.volume && index == other.index; }
};
FileState StateOf(std::FILE* file);

/// The time of the file's last write in milliseconds since 1970, as the calendar clock counts.
std::int64_t WriteTimeMilliseconds(const FileState& state);

/// Whether an open file is now shorter than it was when it was opened, or than the position that it has been
/// read to: then it was cut short while it was read, and its last bytes may be the first part of a line.
bool IsCutShort(std::FILE* file, std::int64_t size_at_open);

enum class Cut { kDone, kFailed, kNotThisFile };
/// Cuts an open file back to its first `size` bytes. The file, not whatever stands at its name by now:
/// kNotThisFile if only another file could be reached, which is left as it is.
Cut CutOpenFile(std::FILE* file, std::int64_t size);

/// Whether both names lead to the same file, or will once it is created, however they are spelled: files
/// that are there are told apart by their identity, and one that is not by the identity of the folder that
/// would hold it and by its last name, compared as the file system compares names.
bool IsSameFile(const std::string& one, const std::string& other);

/// Whether the folder that holds the file of this name, or would hold it, is there. A file that is missing
/// from a folder that is there is gone; one on a drive or in a folder that is not there may yet appear.
bool HasFolder(const std::string& name);

/// The name by which the file that `name` leads to now is still reached later, whatever becomes of the links
/// on the way: the name as it is where it is a file of the current folder that no link leads elsewhere, for
/// the process holds that folder open, and on Windows entered it by its final name; else the full name of
/// the folder that the system opens, through every link and `..`, and the last name there once the links at
/// its end are followed. Where the folder has no full name that the system takes, as when it is too long,
/// the name that the links at its end lead to.
std::string ResolvedName(const std::string& name);

/// How a name stands to a held file.
enum class Reach {
  kReached,    ///< the name leads to the file
  kElsewhere,  ///< it leads to another file, or to none
  kUnknown,    ///< a folder on the way cannot be looked into, or a link read: where it leads is not known
};

/// How a name stands to a held file, and what kept the look from its end.
struct Reaching {
  Reaching(Reach how, std::string closed = {}) : reach(how), closed_folder(std::move(closed)) {}

  Reach reach;
  /// For kUnknown, the full name of the folder on the way that this process may not search or open; empty
  /// where something else, such as a link that cannot be read, stopped the look.
  std::string closed_folder;
};

/// An open folder, closed with the object: a descriptor on Linux, a handle on Windows.
class OpenFolder {
 public:
  static constexpr std::intptr_t kNone = -1;

  OpenFolder() = default;
  explicit OpenFolder(std::intptr_t folder) : folder_(folder) {}
  OpenFolder(OpenFolder&& other) noexcept : folder_(std::exchange(other.folder_, kNone)) {}
  OpenFolder& operator=(OpenFolder&& other) noexcept {
    std::swap(folder_, other.folder_);
    return *this;
  }
  ~OpenFolder();

  std::intptr_t get() const { return folder_; }
  explicit operator bool() const { return folder_ != kNone; }

 private:
  std::intptr_t folder_ = kNone;
};

/// A file held by the folder that its name led to when it was taken. Where the system reaches a file through
/// an open folder, the folder is held open and the file reached through it: then the folder renamed or moved
/// meanwhile is followed, and one made anew at its old name gets nothing. Elsewhere the file is reached by
/// the name that `ResolvedName` gives.
class HeldFile {
 public:
  /// Follows the links at the end of the name, and holds the folder that they lead into.
  explicit HeldFile(const std::string& name);

  /// The name by which the file is read, created and replaced, and a temporary name beside it is made. It
  /// may be one that only the system knows, and is never shown.
  const std::string& name() const { return name_; }

  /// Whether `name`, with the links at its end followed, leads to this file: to the same last name in the
  /// held folder, whatever that folder is called by now, and whether or not the file is there. kUnknown
  /// where the way there cannot be followed to its end, as through a folder that may not be searched.
  Reaching ReachedBy(const std::string& name) const;

  /// The file's full name as the user finds it now: the name that the system gives the held folder by now,
  /// and the last name. Empty where the folder has been removed, or moved where the system names it no more.
  std::string PresentName() const;
  /// The file's full name when it was taken.
  const std::string& taken_name() const { return taken_name_; }

 private:
  OpenFolder folder_;  ///< held open, for the system to reach files through it or to name it
  std::uint64_t volume_ = 0, index_ = 0;
  bool identified_ = false;  ///< the folder was there to be told by its identity
  std::string last_name_, name_, taken_name_;
};

/// The current folder, held as it was when it was taken, for the names without folders that the process
/// takes there. Windows takes such a name through the current folder's name, so that the folder renamed, or
/// another made at its name, leads them elsewhere; Linux takes them through the folder itself, wherever it
/// is moved, until it is removed.
class HeldCurrentFolder {
 public:
  HeldCurrentFolder();

  /// Whether a name without folders still leads into the held folder. True where the folder could not be
  /// told by its identity when it was taken.
  bool NamesLeadIntoIt() const;

  /// Its full name as the user finds it now: empty where it has been removed, or moved where the system
  /// names it no more.
  std::string PresentName() const;
  /// Its full name when it was taken.
  const std::string& taken_name() const { return taken_name_; }

 private:
  OpenFolder folder_;
  std::uint64_t volume_ = 0, index_ = 0;
  bool identified_ = false;
  std::string taken_name_;
};

/// The name of the file that the system opens for `name`: where the symbolic links at its end lead, even to
/// a file or a folder that is not there. On Windows it is the full name, without the dots and blanks at its
/// end that the system drops, and for a file that is there the name that its links lead to.
std::string WhereLinksLead(const std::string& name);

/// The full name of the folder that the system opens by this name, through every link and `..` on the way;
/// for a name too long to resolve, or a folder that is not there or cannot be looked into, the name made
/// full through the folders on the way that are there, and without `.`, `..` or doubled separators. Empty if
/// the current folder has been removed.
std::string FullFolderName(const std::string& folder);

/// The full name of the file that the name stands for: its folder's full name, as `FullFolderName` gives it,
/// and its last name, which is not followed where it is a link; the last name alone if the current folder has
/// been removed.
inline std::string FullFileName(const std::string& name) {
  return NameIn(FullFolderName(FolderToOpen(name)), LastPart(name));
}

/// Changes the current directory. Windows enters the folder's final name, where its links lead now, for it
/// takes some relative names through the current folder's name, which must then go through no link that
/// may change.
bool EnterFolder(const std::string& folder);

/// The current directory's full name.
std::string CurrentFolder();

}  // namespace vok
