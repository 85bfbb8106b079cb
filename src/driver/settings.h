// The store of settings files: keyword=value lines, kept in memory and written back after every change.
//
// Keywords ignore letter case. The order of the lines and unknown keywords are kept. A lookup never reads
// the file again, but a change does so first, so edits by hand survive. A reading that finds the file gone,
// empty, or changing while it is read keeps what is in memory, for that is what an editor or a sync tool
// leaves for a moment while it saves. Each file is the one that its name led to at the first reading, in the
// folder that held it then; a name that leads elsewhere later stops every write. Any thread may call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

struct SettingsLine {
  std::string keyword, value;
};

/// The lines of a settings file as every reading takes them: a byte-order mark dropped, each line's LF or CR
/// LF end, and the lines without an '=', of which `illegal` gets a message each.
std::vector<SettingsLine> SettingsLinesIn(std::string_view text, std::string* illegal = nullptr);

/// The value of the key's first line, whatever the letters of either, as every lookup finds it.
std::optional<std::string> SettingIn(const std::vector<SettingsLine>& lines, std::string_view key);
/// A value as a number: its leading number, 0 if it has none, clamped to the range of int.
int SettingAsInt(std::string_view value);

/// What a settings file that this run does not work holds, read once as it stands, without a wait, by the
/// rules that a start reads it by: no file, or one that a start refuses and so takes every default of, or
/// its lines.
struct SettingsReading {
  enum { kNoFile, kRefused, kRead } status = kNoFile;
  std::vector<SettingsLine> lines;
  std::string refusal;  ///< for kRefused, what the file is that a start refuses, as "is a folder"

  std::string String(std::string_view key, std::string_view fallback = {}) const {
    return SettingIn(lines, key).value_or(std::string(fallback));
  }
  int Int(std::string_view key, int fallback) const {
    const std::optional<std::string> value = SettingIn(lines, key);
    return value ? SettingAsInt(*value) : fallback;
  }
};
SettingsReading ReadSettingsOnce(const std::string& name);

std::string SettingGetString(const std::string& file, std::string_view key, std::string_view fallback = {});
/// The value's leading number, 0 if it has none; clamped to the range of int.
int SettingGetInt(const std::string& file, std::string_view key, int fallback);

/// Sets a key, or deletes it when there is no value. A file that cannot be written is reported, and so is one
/// that another program keeps writing, which is not replaced: the change then stays in memory, and is made
/// again on the file as it stands at each later change until one is written. False if the file does not
/// hold the change.
bool SettingSetString(const std::string& file, std::string_view key, std::optional<std::string_view> value);
bool SettingSetInt(const std::string& file, std::string_view key, long long value);

/// Removes a line, counted from 1, if there is one of that number.
void SettingDeleteLine(const std::string& file, size_t line_number);

/// The name by which the settings of this name are read and written: that of the file that the name led to
/// when they were first read, through every link, reached through the folder that held it then wherever
/// that folder is moved. A file that replaces the one at that name, as an editor saves, is read as before.
std::string SettingsFileOf(const std::string& file);

/// Whether the name, with the links at its end followed, still leads to that file. Once it leads elsewhere,
/// as a link made, moved or removed, or a folder on the way replaced, leads it, that is said, and the
/// settings are kept in memory only: the file holds the place of the last change that was written, and
/// neither it nor what the name leads to now is written again until `TakeBackSettingsFileOnceNameLeadsToIt`
/// finds the name leading back. Every write looks first.
bool SettingsNameLeadsToItsFile(const std::string& file);

/// False if the file is there but was refused, as one that cannot be read, is longer than any that the
/// program writes, or is not a regular file: then every lookup gives its default, which says nothing of the
/// user's wishes.
bool SettingsFileWasRead(const std::string& file);

/// Whether the file holds every change that was made to it: none failed that a later write has not kept.
bool SettingsFileHoldsEveryChange(const std::string& file);

/// The changes that the file lacks because another program was writing it when they were to be written, as
/// a message that names each of them; empty if there are none. For the exit, when they are lost.
std::string UnwrittenSettingsChanges(const std::string& file);

/// Reads the file afresh, and from now on keeps its changes in memory only.
void KeepSettingsInMemory(const std::string& file);

/// From now on keeps the file's changes in memory only, as it stands.
void StopWritingSettingsFile(const std::string& file);

/// Empties the cache, as at the start of a process.
void ForgetSettingsFiles();

/// Looks whether the name leads to the file, as `SettingsNameLeadsToItsFile` does, and looks afresh where it
/// has led elsewhere: one that still does is said so again, and one that leads to the file again takes the
/// file back, read anew and written from then on. True if the name leads to the file. For the start of a
/// piece of work.
bool TakeBackSettingsFileOnceNameLeadsToIt(const std::string& file);

/// What became of the settings file, seen from its name, once the name led elsewhere.
enum class PartedFile {
  kFolderGone,         ///< the folder that held it is no longer there
  kCannotLook,         ///< the way from the name could not be followed to its end
  kFileGone,           ///< nothing stands at its name in its folder now, or a link does
  kFolderRenamed,      ///< the working folder, or the folder that a route leads into, was renamed
  kWorkingFolderGone,  ///< the working folder is no longer there, but the file, which lies elsewhere, is
  kOtherFile,          ///< the name leads to another file
  kNoFile,             ///< the name leads where no file is
};

/// The settings file that a start by the same command would work, and the folder that it would work in.
struct StartsSettings {
  bool by_the_name = true;  ///< it takes its settings by the name and folder that this run took them by
  std::string from;         ///< the full name of the file that the start reads first, which may name this one
  std::string file;         ///< its full name
  std::string folder;  ///< the full name of the folder in which the start takes its names; empty: the current
  SettingsReading holds;
};

/// How the settings file stands to its name once the name has led elsewhere, decided once when that is
/// found: both the store's words then and the worker's at the stop are made from it.
struct SettingsParting {
  PartedFile what;
  std::string works;   ///< the file's full name as the user finds it now; empty for kFolderGone
  std::string taken;   ///< its full name when it was taken
  std::string now;     ///< the full name that the name leads to now
  std::string closed;  ///< for kCannotLook, the folder on the way that may not be searched, if that is known
  bool link_at_file = false;  ///< a link stands where the file was
  /// For a folder renamed or gone: its full name when the run took it, and as the user finds it now; and
  /// whether it is the working folder, in which the run takes the names without folders.
  std::string folder_taken, folder_now;
  bool working_folder = false;
  /// What a start by the same command would take, through the route that the file at the name gives, where
  /// a file is at the name.
  std::optional<StartsSettings> next;
};

/// How a start by the same command finds its settings file from the one that the name leads to now, taking
/// the names in the folder that it enters, or in the current one where that is empty; given by the run's
/// settings, which know the route. Without one, a start takes the file at the name.
using NextStartRoute = StartsSettings (*)(const std::string& name, const std::string& entered);
void SetNextStartRoute(NextStartRoute route);

/// Looks as `SettingsNameLeadsToItsFile` does; nothing while the name leads to the file.
std::optional<SettingsParting> SettingsNameParting(const std::string& file);

}  // namespace vok
