#include "driver/settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "driver/control.h"
#include "driver/files.h"
#include "driver/messages.h"
#include "driver/screen.h"
#include "driver/text.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vok {
namespace {

// The longest file that the settings can make holds each of the 45 keys that the program reads or writes
// once, each as long as the longest, "ResultsFileIterations", with the longest value, a file name, and a CR
// LF end. Linux allows a path of 4,095 characters and Windows one of 259; no value but a name is longer
// than 20.
constexpr size_t kSettingKeys = 45, kLongestKey = 21, kLongestValue = 4095;
constexpr size_t kLongestSettingsFile = kSettingKeys * (kLongestKey + 1 + kLongestValue + 2);
/// A longer file is none that this program wrote, and reading it whole could take all of the memory.
constexpr size_t kSettingsReadLimit = kLongestSettingsFile + 1;

/// Why every reading, the store's and a look at what a start would take alike, refuses what it read of a
/// file, and so takes every default: it could not be read, as a folder, a pipe or a file without the right
/// to read it cannot, or it is longer than any that the program writes.
enum class Refusal { kNone, kUnreadable, kTooLong };
Refusal RefusalOf(const FileContents& contents) {
  if (contents.status == FileContents::kUnreadable) return Refusal::kUnreadable;
  return contents.bytes.size() > kLongestSettingsFile ? Refusal::kTooLong : Refusal::kNone;
}

/// A change of a key, or its deletion when there is no value.
struct SettingsChange {
  std::string key;
  std::optional<std::string> value;
};

/// Why the file as last read may be only a part of what another program is writing, so that it is not to be
/// replaced.
enum class Unsettled {
  kNo,
  kAtStop,        ///< a stop cut the wait, and the file was not whole at one more reading
  kKeptChanging,  ///< it changed for the whole of the longest wait
  kOvertaken,     ///< another program wrote it between each reading and the write that was to follow
};

/// The file's first `limit` bytes, or all of them; its state as it was opened, and whether it held still
/// while they were read.
struct SettingsText {
  FileContents contents;
  FileState state = {};
  bool still = true;
  Unsettled unsettled = Unsettled::kNo;
};

SettingsText ReadSettingsText(const std::string& name, size_t limit) {
  const File file = OpenFile(name, Access::kRead);
  if (!file) return {{errno == ENOENT ? FileContents::kMissing : FileContents::kUnreadable, {}}};
  const FileState before = StateOf(file.get());
  std::string bytes;
  char block[4096];
  while (const size_t count =
             std::fread(block, 1, std::min(sizeof block, limit - bytes.size()), file.get())) {
    bytes.append(block, count);
  }
  if (std::ferror(file.get())) return {{FileContents::kUnreadable, {}}, before};
  const FileState after = StateOf(file.get());
  return {{FileContents::kRead, std::move(bytes)}, before, before.size >= 0 && after == before};
}

/// The state of the file that stands at the name now.
FileState LookAt(const std::string& name) {
  const File file = OpenFile(name, Access::kRead);
  return file ? StateOf(file.get()) : FileState{};
}

/// Whether the last line of what was read has no end, as when another program is between two writes. A file
/// that fills the limit is refused as it is.
bool EndsInsideLine(const SettingsText& text, size_t limit) {
  const std::string& bytes = text.contents.bytes;
  return text.contents.status == FileContents::kRead && !bytes.empty() && bytes.size() < limit &&
         bytes.back() != '\n';
}

/// Whether two states are of one file with the same contents, as far as its size and write time tell.
bool IsSameVersion(const FileState& one, const FileState& other) {
  return one.IsSameFile(other) && one.size == other.size && one.write_time == other.write_time;
}

/// A file that has not been written for this long is taken to be whole.
constexpr std::int64_t kSettledMs = 1000;
/// A last line without its end is waited for this long, counted from the first reading or the last write.
constexpr std::int64_t kLineEndWaitMs = 2000;
/// The readings of a file that may be being written are this far apart.
constexpr std::uint32_t kStepMs = 100;
/// How long a file may keep changing before it is taken as it stands, and left as it is.
constexpr std::uint32_t kMostWaitMs = 20000;
constexpr char kKeptChangingText[] = "kept changing for twenty seconds";
static_assert(kMostWaitMs == 20 * 1000, "the messages name the longest wait");
/// After a stop the wait goes on for at most this long: time for a file written a moment before to hold
/// still, and for a last line to get its end, but not for a writer that keeps on.
constexpr std::uint32_t kMostWaitAtStopMs = 3000;
static_assert(kMostWaitAtStopMs > kLineEndWaitMs && kMostWaitAtStopMs > kSettledMs);

/// Whether another program wrote the file less than a second ago, and may not be done. A file dated ahead of
/// the clock, which may have been set back, is taken as it is.
bool IsBeingWritten(const SettingsText& text, const FileState& known) {
  const std::int64_t age = CalendarMilliseconds() - WriteTimeMilliseconds(text.state);
  return text.state.size >= 0 && !IsSameVersion(text.state, known) && age >= 0 && age < kSettledMs;
}

/// What the readings of a file that may be being written have seen since a wait for it began: whether another
/// program was writing it, how long the wait has lasted, and for how long the file has been found unchanged.
/// A file is whole once it has held still for a second, if another program was writing it, and once its last
/// line has had two seconds to get its end.
///
/// Both are measured by the program's own readings, not by the file's date: a date may be ahead of the clock,
/// or kept from another file, and then says nothing of the last change, while the readings do. The time
/// between two readings is the pause that the wait made for it, or, for a look that comes later, what the
/// clock has moved on since; and a single look after a wait goes on with that wait's readings, so that it
/// judges the file as the wait would have gone on to. The date only tells that another program is at work.
class SettlingWatch {
 public:
  SettlingWatch() = default;
  /// Begins a wait with its first reading.
  SettlingWatch(const SettingsText& first, const FileState& known)
      : read_at_ms_(CalendarMilliseconds()), last_(first.state), written_(IsBeingWritten(first, known)) {}

  /// Notes a later reading: one of the wait, `paused_ms` after the one before, or of a look after it.
  void See(const SettingsText& text, const FileState& known, std::optional<std::int64_t> paused_ms = {}) {
    const std::int64_t now = CalendarMilliseconds();
    // A clock set back tells nothing of the time between.
    const std::int64_t apart = paused_ms ? *paused_ms : std::max<std::int64_t>(now - read_at_ms_, 0);
    read_at_ms_ = now;
    waited_ms_ += apart;
    still_ms_ = text.still && text.state == last_ ? still_ms_ + apart : 0;
    last_ = text.state;
    written_ = written_ || IsBeingWritten(text, known);
  }

  /// Whether the last reading noted is whole.
  bool IsWhole(const SettingsText& text, size_t limit) const {
    const bool moving = written_ && still_ms_ < kSettledMs;
    const bool cut = EndsInsideLine(text, limit) && waited_ms_ < kLineEndWaitMs;
    return !moving && !cut;
  }

 private:
  std::int64_t read_at_ms_ = 0, waited_ms_ = 0, still_ms_ = 0;
  FileState last_;
  bool written_ = false;  ///< another program was seen writing the file
};

/// Reads the file, and again every tenth of a second while another program may be writing it: while its last
/// line has no end, for up to two seconds, and from a write of less than a second ago until it has held still
/// for a second, as a script that writes it a line at a time leaves it only when it is done. Taken too early,
/// a file half written would lose every setting after the cut at the next write. A file that is still
/// changing after twenty seconds is taken for the lookups, but marked not to be replaced. A stop shortens
/// the wait to three seconds from then, by the same rule: a file that holds still in that time is taken as
/// it is then, and one that does not is marked not to be replaced.
SettingsText ReadWholeSettingsText(const std::string& name, size_t limit, const FileState& known,
                                   SettlingWatch& watch) {
  SettingsText text = ReadSettingsText(name, limit);
  watch = SettlingWatch(text, known);
  std::uint32_t most_ms = kMostWaitMs;
  bool stopped = false;
  for (std::uint32_t waited = 0; !watch.IsWhole(text, limit); waited += kStepMs) {
    if (!stopped && CheckStopRequest()) {
      stopped = true;
      most_ms = std::min(most_ms, waited + kMostWaitAtStopMs);
    }
    if (waited >= most_ms) {
      text.unsettled = stopped ? Unsettled::kAtStop : Unsettled::kKeptChanging;
      break;
    }
    SleepMilliseconds(kStepMs);
    text = ReadSettingsText(name, limit);
    watch.See(text, known, kStepMs);
  }
  return text;
}

/// One reading, for a file that has kept changing through a whole wait, judged by that wait's watch. If it
/// is not whole, it stays unsettled for the same reason.
SettingsText LookAtChangingSettings(const std::string& name, size_t limit, const FileState& known,
                                    Unsettled why, SettlingWatch& watch) {
  SettingsText text = ReadSettingsText(name, limit);
  watch.See(text, known);
  if (!watch.IsWhole(text, limit)) text.unsettled = why;
  return text;
}

struct SettingsFileRecord {
  std::string name;  ///< as the program was given it, for its messages
  /// The file that the name led to at the first reading, in the folder that it lay in then, which every later
  /// reading and writing keeps to, so that a link changed or removed, or a folder moved, meanwhile moves none
  /// of them elsewhere.
  HeldFile held;
  std::vector<SettingsLine> lines;
  bool writeThrough = true;
  bool pending = false;     ///< holds changes that the file lacks, which reading it again would lose
  bool never_read = false;  ///< the file exists but could not be read, so writing would lose its lines
  bool read_once = false;   ///< read at least once, so what is in memory is the settings of this run
  /// The name has led elsewhere since, so the file is written no more.
  bool parted = false;
  /// Taken by a name without folders, in the folder that the program works in.
  bool in_working_folder = false;
  /// The folder that was current at the first reading, in which the run takes the names without folders,
  /// those of its other files too: once they lead elsewhere, no verdict could be kept with its place.
  HeldCurrentFolder working;
  /// How the file stood to its name when the name parted from it.
  std::optional<SettingsParting> parting;
  FileState known;  ///< the file as this store last read or wrote it
  /// The changes that the file lacks, made again on every fresh reading until a write keeps them.
  std::vector<SettingsChange> unwritten;
  Unsettled unsettled = Unsettled::kNo;
  bool told_changing = false;  ///< the message for a file that kept changing has been given
  /// What the last wait has seen of the file, which each look after it goes on with.
  SettlingWatch watch{};
  std::uint64_t free_temporary = 0;  ///< where the search for a free temporary name begins
};

/// The series of names through which the file is replaced: "vok.ini.tmp", "vok.ini.1234.tmp" with the number
/// of the process, then "vok.ini.1234.2.tmp" and on. A process number comes again, as every start under Wine
/// has the same one, so a count follows it, and leftovers of any number never use up the series.
std::string SettingsTemporaryName(const std::string& target, std::uint64_t index) {
  if (index == 0) return target + ".tmp";
  if (index == 1) return Format("%s.%u.tmp", target.c_str(), ProcessNumber());
  return Format("%s.%u.%llu.tmp", target.c_str(), ProcessNumber(), static_cast<unsigned long long>(index));
}

/// Where the program reaches a file by the name of its folder, a folder moved during a write keeps the
/// temporary file, which the removal by its old name then misses. The temporary file bears the held file's
/// name and the suffix.
void RemoveFromMovedFolder(const HeldFile& held, const std::string& suffix) {
  const std::string now = held.PresentName();
  if (!now.empty() && now != held.taken_name()) std::remove((now + suffix).c_str());
}

auto HasKeyword(std::string_view key) {
  return [key](const SettingsLine& line) { return EqualIgnoringCase(line.keyword, key); };
}

/// Sets a key, or deletes it; false if the lines already say so.
bool Change(std::vector<SettingsLine>& lines, std::string_view key, std::optional<std::string_view> value) {
  // Whatever follows a "Time" line is never changed.
  const auto end = std::ranges::find_if(lines, HasKeyword("Time"));
  const auto line = std::find_if(lines.begin(), end, HasKeyword(key));
  const bool found = line != end;
  if (found ? value == line->value : !value) return false;

  if (!value) {
    lines.erase(line);
  } else if (found) {
    line->value = *value;
  } else {
    lines.insert(end, {std::string(key), std::string(*value)});
  }
  return true;
}

NextStartRoute gNextStartRoute = nullptr;

/// What a start by the same command would take, where no route is given: the file at the name.
StartsSettings FileAtTheName(const std::string& name, const std::string& entered) {
  const std::string taken = entered.empty() || IsFromARoot(name) ? name : NameIn(entered, name);
  const std::string file = FullFileName(WhereLinksLead(taken));
  return {
      .by_the_name = true, .from = file, .file = file, .folder = entered, .holds = ReadSettingsOnce(taken)};
}

/// The name that a file within the folder `was` has once that folder is `now`; empty for a file outside it.
std::string Within(const std::string& file, const std::string& was, const std::string& now) {
  for (std::string folder = FolderPart(file); !folder.empty(); folder = FolderPart(folder)) {
    if (folder == was) return now + file.substr(was.size());
    if (FolderPart(folder) == folder) break;
  }
  return {};
}

/// What the user is told when the settings' name no longer leads to their file: where the name leads, and
/// where the file that the work is kept in is, each by the full name by which the user would find it.
std::string PartingMessage(const SettingsParting& parting, const std::string& file) {
  const char* const name = file.c_str();
  const char *const now = parting.now.c_str(), *const works = parting.works.c_str();
  const std::string next = parting.next ? parting.next->file : std::string();
  switch (parting.what) {
    case PartedFile::kFolderGone:
      return Format(
          "The %s %s, which held the settings file %s that this run works, is no longer there: the "
          "work stops%s.",
          parting.working_folder ? "working folder" : "folder", FolderPart(parting.taken).c_str(), name,
          parting.next ? (", and the next start takes " + next).c_str() : "");
    case PartedFile::kWorkingFolderGone:
      return Format(
          "The folder %s, in which this run works, is no longer there: the work stops, for the names of its "
          "files lead nowhere.",
          parting.folder_taken.c_str());
    case PartedFile::kFolderRenamed:
      // A file that lies outside the renamed folder is still reached; the names without folders are not.
      if (parting.working_folder && FolderPart(parting.works) != parting.folder_now) {
        return Format(
            "The folder %s, in which this run works, is %s now, where the names of its files no longer "
            "lead: the work stops.",
            parting.folder_taken.c_str(), parting.folder_now.c_str());
      }
      break;
    case PartedFile::kCannotLook:
      if (!parting.closed.empty()) {
        return Format(
            "Cannot look where the settings file %s leads now, for this user may not search the folder %s "
            "on the way: it cannot be told whether the name still leads to %s, which this run works, and "
            "the work stops.",
            name, parting.closed.c_str(), works);
      }
      return Format(
          "Cannot look where the settings file %s leads now, on the way to %s: the work stops, for it "
          "cannot be told whether the name still leads to %s, which this run works.",
          name, now, works);
    default:
      break;
  }
  if (!parting.next) {
    return Format(
        "The settings file %s leads to %s now, where there is no file, not to %s, which this run "
        "works: the work stops.",
        name, now, works);
  }
  return Format(
      "The settings file %s leads to %s now, not to %s, which this run works: the work stops, and the next "
      "start takes %s.",
      name, now, works, next.c_str());
}

std::mutex gSettingsMutex;
std::map<std::string, SettingsFileRecord> gSettingsCache;

/// Holds the lock of the store. Messages wait until it is released, because the screen may wait for the
/// window's thread, and that thread for the lock.
class LockedStore {
 public:
  ~LockedStore() {
    lock_.unlock();
    if (!messages_.empty()) PrintToScreen(messages_);
  }

  /// The record of a file, which is read if it is new, or if `force` is set and the file is written through
  /// or holds every change.
  SettingsFileRecord& LoadSettingsFile(const std::string& name, bool force) {
    if (const auto found = gSettingsCache.find(name); found != gSettingsCache.end()) {
      SettingsFileRecord& record = found->second;
      if (force && (record.writeThrough || !record.pending)) Read(record);
      return record;
    }
    // Whole before it goes in: memory that runs out on the way leaves no record that names no file.
    SettingsFileRecord record = {.name = name,
                                 .held = HeldFile(name),
                                 .lines = {},
                                 .never_read = true,
                                 .working = {},
                                 .parting = {},
                                 .known = {},
                                 .unwritten = {}};
    record.in_working_folder =
        FolderPart(name).empty() && IsSameFile(FolderPart(record.held.taken_name()), ".");
    Read(record);
    return gSettingsCache.emplace(name, std::move(record)).first->second;
  }

  /// Whether the name still leads to the file that the settings are kept in. The first time that it does
  /// not, or that it cannot be told, that is said, and from then on neither file is written: the work whose
  /// place the file keeps stops, and the next start takes the file that the name leads to by then. Readings
  /// go on through the folder, as they never went by the name.
  bool IsAtItsName(SettingsFileRecord& record) {
    if (record.parted) return false;
    const Reaching reaching = record.held.ReachedBy(record.name);
    if (reaching.reach == Reach::kReached && record.working.NamesLeadIntoIt()) return true;
    record.parted = true;
    record.parting = PartingOf(record, reaching);
    Fail(PartingMessage(*record.parting, record.name));
    return false;
  }

  /// Looks whether the name leads to the file as `IsAtItsName` does, and afresh where it has led elsewhere:
  /// a name that still does is said so again, and one that leads back takes the file back. The file may have
  /// been changed by hand meanwhile, so it is then read as for any change, which makes again on it the
  /// changes that it lacks.
  bool TakeBackOnceAtItsName(SettingsFileRecord& record) {
    const bool parted = std::exchange(record.parted, false);
    if (!IsAtItsName(record)) return false;
    if (parted) LoadSettingsFile(record.name, true);
    return true;
  }

  /// How the file stands to its name, once the name has led elsewhere: looked at once, by the name that the
  /// user finds it by now, and what a start by the same command would take read once, through its route.
  static SettingsParting PartingOf(const SettingsFileRecord& record, const Reaching& reaching) {
    // A start by the same command enters the working folder by the name that it had, which the names
    // without folders no longer follow.
    const bool folder_parted = !record.working.NamesLeadIntoIt();
    const std::string entered = folder_parted ? record.working.taken_name() : std::string();
    const std::string at =
        entered.empty() || IsFromARoot(record.name) ? record.name : NameIn(entered, record.name);
    SettingsParting parting = {.what = PartedFile::kNoFile,
                               .works = record.held.PresentName(),
                               .taken = record.held.taken_name(),
                               .now = FullFileName(WhereLinksLead(at)),
                               .closed = {},
                               .folder_taken = {},
                               .folder_now = {},
                               .next = {}};
    // Wine shows a link as the file that it leads to, so a link is also told by where it leads.
    const Standing at_file = WhatStandsAt(parting.works);
    parting.link_at_file = at_file == Standing::kLink ||
                           (at_file != Standing::kNothing && WhereLinksLead(parting.works) != parting.works);
    const auto renamed = [&](std::string taken, std::string now, bool working) {
      parting.what = PartedFile::kFolderRenamed;
      parting.folder_taken = std::move(taken);
      parting.folder_now = std::move(now);
      parting.working_folder = working;
    };
    const std::string folder_taken = FolderPart(parting.taken), folder_now = FolderPart(parting.works);
    const std::string present = folder_parted ? record.working.PresentName() : std::string();
    if (!present.empty() && reaching.reach != Reach::kUnknown) {
      renamed(record.working.taken_name(), present, true);
      // A file in a folder within it, which the system may no longer name, is under its new name.
      if (parting.works.empty()) parting.works = Within(parting.taken, parting.folder_taken, present);
    } else if (parting.works.empty()) {
      parting.what = PartedFile::kFolderGone;
      parting.working_folder = record.in_working_folder;
      parting.folder_taken = folder_taken;
    } else if (reaching.reach == Reach::kUnknown) {
      parting.what = PartedFile::kCannotLook;
      parting.closed = reaching.closed_folder;
    } else if (at_file == Standing::kNothing || parting.link_at_file) {
      parting.what = PartedFile::kFileGone;
    } else if (record.in_working_folder && folder_now != folder_taken) {
      renamed(folder_taken, folder_now, true);
    } else if (folder_parted) {
      parting.what = PartedFile::kWorkingFolderGone;
      parting.working_folder = true;
      parting.folder_taken = record.working.taken_name();
    } else if (!FolderPart(record.name).empty() && folder_now != folder_taken &&
               FolderPart(folder_now) == FolderPart(folder_taken) && !IsThere(record.name)) {
      // The folder that the route leads into stands beside its old name, by another.
      renamed(folder_taken, folder_now, false);
    }
    if (parting.what != PartedFile::kCannotLook && IsThere(at)) {
      parting.next =
          gNextStartRoute ? gNextStartRoute(record.name, entered) : FileAtTheName(record.name, entered);
      if (parting.what == PartedFile::kNoFile) parting.what = PartedFile::kOtherFile;
    }
    return parting;
  }

  /// Changes the lines and writes them. A file that another program has written since it was read is read
  /// again, and changed anew, so that the lines that it holds then are kept.
  bool SetAndWrite(SettingsFileRecord& record, std::string_view key, std::optional<std::string_view> value) {
    // Lines not taken from a file that is being written may say so where the file does not.
    if (!Change(record.lines, key, value) && !record.pending && record.unsettled == Unsettled::kNo)
      return true;
    Remember(record, key, value);
    constexpr int kMostReadings = 3;
    for (int reading = 1;; ++reading) {
      bool overtaken = false;
      const bool written = WriteSettingsFile(record, &overtaken);
      if (!overtaken) return written;
      if (reading == kMostReadings) return KeepUnwritten(record, Unsettled::kOvertaken);
      Read(record);
    }
  }

  /// False if the file could not be written. With `overtaken`, the file is replaced only if it is still the
  /// one that was read; if not, nothing is written or said, and `*overtaken` is set.
  bool WriteSettingsFile(SettingsFileRecord& record, bool* overtaken = nullptr) {
    record.pending = true;
    if (!record.writeThrough) return true;
    if (record.unsettled != Unsettled::kNo) return KeepUnwritten(record, record.unsettled);
    if (!IsAtItsName(record)) return false;

    std::string text;
    for (const SettingsLine& line : record.lines) text += line.keyword + '=' + line.value + '\n';
    // A file that the next start would refuse would cost it every setting.
    if (const size_t size = text.size() + record.lines.size() * (kTextLineEndSize - 1);
        size > kLongestSettingsFile) {
      Fail(Format(
          "Error writing INI file: %s, which would be longer than the %zu bytes that all settings fill",
          record.name.c_str(), kLongestSettingsFile));
      return false;
    }
    if (record.never_read) {
      Fail("Error writing INI file: " + record.name);
      return false;
    }
    // Renaming onto a symbolic link would replace the link and leave its file as it was.
    const std::string& target = record.held.name();
    Replacement replaced = Replacement::kNameTaken;
    FileState written;
    std::string temporary;
    bool made = false;  ///< a temporary file was made and written
    // A file at a temporary name may be one that the user keeps there, or what a kill left of a write: it is
    // passed by, never replaced or removed, and the next name of the series is tried.
    for (std::uint64_t index = record.free_temporary; replaced == Replacement::kNameTaken; ++index) {
      temporary = SettingsTemporaryName(target, index);
      // Dated a second back, so that no reading, in this process or the next, takes the program's own write
      // for another program's that may not be done. The last look comes once the new file is on the disk,
      // just before the rename; looked at after it, the file might already be another program's next version.
      replaced = ReplaceThroughFreeName(
          target, temporary, text, Content::kText, CalendarMilliseconds() - kSettledMs, [&] {
            made = true;
            written = LookAt(temporary);
            return IsAtItsName(record) && (!overtaken || !MovedSinceRead(record));
          });
      record.free_temporary = index;
    }
    if (made && replaced != Replacement::kDone)
      RemoveFromMovedFolder(record.held, temporary.substr(target.size()));
    if (record.parted) return false;
    if (replaced == Replacement::kNotDue) {
      *overtaken = true;
      return false;
    }
    if (replaced == Replacement::kDone) {
      record.pending = false;
      record.unwritten.clear();
      record.told_changing = false;
      record.known = written;
      return true;
    }
    Fail("Error writing INI file: " + record.name);
    return false;
  }

  /// Which changes the file lacks because another program was writing it, as a message; empty if none.
  /// Changes of settings kept in memory were never to be written.
  std::string Unwritten(const SettingsFileRecord& record) const {
    if (!record.writeThrough || !record.pending || record.unwritten.empty() ||
        record.unsettled == Unsettled::kNo)
      return {};
    std::string changes;
    for (const SettingsChange& change : record.unwritten) {
      if (!changes.empty()) changes += ", ";
      changes += change.key + (change.value ? '=' + *change.value : " deleted");
    }
    const char* const verb = record.unwritten.size() == 1 ? "was" : "were";
    const char* const why = record.unsettled == Unsettled::kAtStop ? "was being written at the stop"
                            : record.unsettled == Unsettled::kOvertaken
                                ? "changed before each of three writes"
                                : kKeptChangingText;
    return Format("%s %s; %s %s not written to it.\n", record.name.c_str(), why, changes.c_str(), verb);
  }

 private:
  void Read(SettingsFileRecord& record) {
    constexpr size_t kLimit = kSettingsReadLimit;
    // A file that has kept changing through one wait is not waited for again: after the longest wait, until
    // it holds still; after the shorter one of a stop, while the stop lasts.
    const bool waited = record.unsettled == Unsettled::kKeptChanging ||
                        (record.unsettled == Unsettled::kAtStop && CheckStopRequest());
    const auto [contents, state, still, unsettled] =
        waited
            ? LookAtChangingSettings(record.held.name(), kLimit, record.known, record.unsettled, record.watch)
            : ReadWholeSettingsText(record.held.name(), kLimit, record.known, record.watch);
    record.unsettled = unsettled;
    if (unsettled != Unsettled::kNo) {
      // Not to be replaced, so the file is not taken for the program's own version either. The lines read
      // before stay; only a first reading is taken, for want of any other.
      if (record.read_once) return;
    } else {
      record.known = state;
    }
    const Refusal refusal = RefusalOf(contents);
    if (refusal == Refusal::kUnreadable) return Fail("Error reading INI file: " + record.name);
    // An editor or a sync tool may delete the file for a moment before it writes it anew, or empty it and
    // write it in place. What was read before is kept, and written back at the next change, rather than
    // every setting be lost; the next reading decides.
    const bool in_between = contents.status == FileContents::kMissing || contents.bytes.empty() || !still;
    if (in_between && record.read_once) return;
    if (refusal == Refusal::kTooLong) {
      return Fail(
          Format("Error reading INI file: %s, which is longer than the %zu bytes that all settings fill",
                 record.name.c_str(), kLongestSettingsFile));
    }

    record.never_read = false;
    record.read_once = true;
    record.lines = SettingsLinesIn(contents.bytes, &messages_);
    // Changes that a write has not kept yet are made again on what the file holds now.
    for (const SettingsChange& change : record.unwritten) Change(record.lines, change.key, change.value);
  }

  /// Notes a change among those that the file lacks, in the place of an earlier change of the same key.
  static void Remember(SettingsFileRecord& record, std::string_view key,
                       std::optional<std::string_view> value) {
    const auto same = std::ranges::find_if(
        record.unwritten, [key](const SettingsChange& change) { return EqualIgnoringCase(change.key, key); });
    std::optional<std::string> kept = value ? std::optional<std::string>(*value) : std::nullopt;
    if (same != record.unwritten.end()) {
      same->value = std::move(kept);
    } else {
      record.unwritten.push_back({std::string(key), std::move(kept)});
    }
  }

  /// Leaves a file that another program is writing as it is, and keeps the changes in memory. A file that
  /// kept changing is said so once, until a write succeeds.
  bool KeepUnwritten(SettingsFileRecord& record, Unsettled why) {
    if (why == Unsettled::kKeptChanging && !std::exchange(record.told_changing, true)) {
      messages_ += Format("%s %s; its changes are kept in memory until it holds still.\n",
                          record.name.c_str(), kKeptChangingText);
    }
    record.unsettled = why;
    record.pending = true;
    return false;
  }

  /// Whether the file at the name is no longer the one that was read: another, or written since.
  static bool MovedSinceRead(const SettingsFileRecord& record) {
    if (record.never_read) return false;
    return !IsSameVersion(LookAt(record.held.name()), record.known);
  }

  void Fail(const std::string& message) {
    gFailureReported = true;
    messages_ += message + '\n';
  }

  std::unique_lock<std::mutex> lock_{gSettingsMutex};
  std::string messages_;
};

}  // namespace

std::vector<SettingsLine> SettingsLinesIn(std::string_view text, std::string* illegal) {
  std::vector<SettingsLine> lines;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  for (std::string_view line : Split(text, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const size_t sign = line.find('='); sign != line.npos) {
      lines.push_back({std::string(line.substr(0, sign)), std::string(line.substr(sign + 1))});
    } else if (!line.empty() && illegal) {
      *illegal += Format("Illegal line in INI file: %s\n", std::string(line).c_str());
    }
  }
  return lines;
}

std::optional<std::string> SettingIn(const std::vector<SettingsLine>& lines, std::string_view key) {
  const auto line = std::ranges::find_if(lines, HasKeyword(key));
  return line == lines.end() ? std::nullopt : std::optional<std::string>(line->value);
}

int SettingAsInt(std::string_view value) {
  const std::string text(value);
  return static_cast<int>(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT_MIN, INT_MAX));
}

SettingsReading ReadSettingsOnce(const std::string& name) {
  const SettingsText read = ReadSettingsText(name, kSettingsReadLimit);
  if (read.contents.status == FileContents::kMissing) return {};
  switch (RefusalOf(read.contents)) {
    case Refusal::kNone:
      break;
    case Refusal::kTooLong:
      return {.status = SettingsReading::kRefused,
              .lines = {},
              .refusal = Format("is longer than the %zu bytes that all settings fill", kLongestSettingsFile)};
    case Refusal::kUnreadable: {
      const Standing standing = WhatStandsAt(WhereLinksLead(name));
      return {.status = SettingsReading::kRefused,
              .lines = {},
              .refusal = standing == Standing::kFolder  ? "is a folder"
                         : standing == Standing::kOther ? "is not a plain file"
                                                        : "cannot be read"};
    }
  }
  return {.status = SettingsReading::kRead, .lines = SettingsLinesIn(read.contents.bytes), .refusal = {}};
}

std::string SettingGetString(const std::string& file, std::string_view key, std::string_view fallback) {
  LockedStore store;
  return SettingIn(store.LoadSettingsFile(file, false).lines, key).value_or(std::string(fallback));
}

int SettingGetInt(const std::string& file, std::string_view key, int fallback) {
  const std::string value = SettingGetString(file, key, std::to_string(fallback));
  return SettingAsInt(value);
}

bool SettingSetString(const std::string& file, std::string_view key, std::optional<std::string_view> value) {
  LockedStore store;
  return store.SetAndWrite(store.LoadSettingsFile(file, true), key, value);
}

bool SettingSetInt(const std::string& file, std::string_view key, long long value) {
  return SettingSetString(file, key, std::to_string(value));
}

void SettingDeleteLine(const std::string& file, size_t line_number) {
  LockedStore store;
  SettingsFileRecord& record = store.LoadSettingsFile(file, false);
  if (line_number == 0 || line_number > record.lines.size()) return;
  record.lines.erase(record.lines.begin() + (line_number - 1));
  store.WriteSettingsFile(record);
}

std::string SettingsFileOf(const std::string& file) {
  LockedStore store;
  return store.LoadSettingsFile(file, false).held.name();
}

bool SettingsNameLeadsToItsFile(const std::string& file) {
  LockedStore store;
  return store.IsAtItsName(store.LoadSettingsFile(file, false));
}

bool SettingsFileWasRead(const std::string& file) {
  LockedStore store;
  return !store.LoadSettingsFile(file, false).never_read;
}

std::string UnwrittenSettingsChanges(const std::string& file) {
  LockedStore store;
  return store.Unwritten(store.LoadSettingsFile(file, false));
}

bool SettingsFileHoldsEveryChange(const std::string& file) {
  LockedStore store;
  const SettingsFileRecord& record = store.LoadSettingsFile(file, false);
  return !record.never_read && !record.pending;
}

void KeepSettingsInMemory(const std::string& file) {
  LockedStore store;
  // Read afresh, in the folder that is now the current one, as if for the first time.
  gSettingsCache.erase(file);
  store.LoadSettingsFile(file, false).writeThrough = false;
}

void StopWritingSettingsFile(const std::string& file) {
  LockedStore store;
  store.LoadSettingsFile(file, false).writeThrough = false;
}

void ForgetSettingsFiles() {
  const LockedStore store;
  gSettingsCache.clear();
}

bool TakeBackSettingsFileOnceNameLeadsToIt(const std::string& file) {
  LockedStore store;
  return store.TakeBackOnceAtItsName(store.LoadSettingsFile(file, false));
}

std::optional<SettingsParting> SettingsNameParting(const std::string& file) {
  LockedStore store;
  SettingsFileRecord& record = store.LoadSettingsFile(file, false);
  if (store.IsAtItsName(record)) return std::nullopt;
  return record.parting;
}

void SetNextStartRoute(NextStartRoute route) {
  const LockedStore store;
  gNextStartRoute = route;
}

}  // namespace vok
