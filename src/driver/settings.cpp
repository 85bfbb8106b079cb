#include "driver/settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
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

struct SettingsLine {
  std::string keyword, value;
};

struct SettingsFileRecord {
  std::string name;
  std::vector<SettingsLine> lines;
  bool writeThrough = true;
  bool pending = false;     ///< holds changes that the file lacks, which reading it again would lose
  bool never_read = false;  ///< the file exists but could not be read, so writing would lose its lines
  bool read_once = false;   ///< read at least once, so what is in memory is the settings of this run
  FileState known;          ///< the file as this store last read or wrote it
};

/// The file's first `limit` bytes, or all of them; its state as it was opened, and whether it held still
/// while they were read.
struct SettingsText {
  FileContents contents;
  FileState state = {};
  bool still = true;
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

/// Whether another program wrote the file less than a second ago, and may not be done. A file dated ahead of
/// the clock, which may have been set back, is taken as it is.
bool IsBeingWritten(const SettingsText& text, const FileState& known) {
  const std::int64_t age = CalendarMilliseconds() - WriteTimeMilliseconds(text.state);
  return text.state.size >= 0 && !IsSameVersion(text.state, known) && age >= 0 && age < kSettledMs;
}

/// Reads the file, and again every tenth of a second while another program may be writing it: while its last
/// line has no end, for up to two seconds, and from a write of less than a second ago until it has held still
/// for a second, as a script that writes it a line at a time leaves it only when it is done. After twenty
/// seconds, or at a stop, the reading is taken as it stands. Taken too early, a file half written would lose
/// every setting after the cut at the next write.
SettingsText ReadWholeSettingsText(const std::string& name, size_t limit, const FileState& known) {
  constexpr std::uint32_t kStepMs = 100, kLineEndWaitMs = 2000, kStillMs = 1000, kMostWaitMs = 20000;
  SettingsText text = ReadSettingsText(name, limit);
  bool settling = IsBeingWritten(text, known);
  std::uint32_t still_ms = 0;
  for (std::uint32_t waited = 0; waited < kMostWaitMs; waited += kStepMs) {
    const bool cut = EndsInsideLine(text, limit) && waited < kLineEndWaitMs;
    if (!cut && !(settling && still_ms < kStillMs)) break;
    if (!PauseUnlessStopped(kStepMs)) {
      // Not known to be whole: what was read before stays.
      text.still = false;
      break;
    }
    SettingsText again = ReadSettingsText(name, limit);
    still_ms = again.still && again.state == text.state ? still_ms + kStepMs : 0;
    text = std::move(again);
    settling = settling || IsBeingWritten(text, known);
  }
  return text;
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

  /// The record of a file, which is read if it is new, or if `force` is set and no changes are pending.
  SettingsFileRecord& LoadSettingsFile(const std::string& name, bool force) {
    const auto [slot, is_new] = gSettingsCache.try_emplace(name);
    SettingsFileRecord& record = slot->second;
    if (is_new) record = {.name = name, .lines = {}, .never_read = true, .known = {}};
    if (is_new || (force && !record.pending)) Read(record);
    return record;
  }

  /// Changes the lines and writes them. A file that another program has written since it was read is read
  /// again, and changed anew, so that the lines that it holds then are kept.
  bool SetAndWrite(SettingsFileRecord& record, std::string_view key, std::optional<std::string_view> value) {
    constexpr int kMostReadings = 3;
    for (int reading = 1;; ++reading) {
      const std::vector<SettingsLine> before = record.lines;
      if (!Change(record.lines, key, value)) return true;
      // Changes that are pending were never read from the file, which reading it would lose.
      bool overtaken = false;
      const bool written =
          WriteSettingsFile(record, reading < kMostReadings && !record.pending ? &overtaken : nullptr);
      if (!overtaken) return written;
      record.lines = before;
      record.pending = false;
      Read(record);
    }
  }

  /// False if the file could not be written. With `overtaken`, the file is replaced only if it is still the
  /// one that was read; if not, nothing is written or said, and `*overtaken` is set.
  bool WriteSettingsFile(SettingsFileRecord& record, bool* overtaken = nullptr) {
    record.pending = true;
    if (!record.writeThrough) return true;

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
    // Renaming onto a symbolic link would replace the link and leave its file as it was.
    const std::string target = FollowLinks(record.name);
    // A file at the temporary name may be one that the user keeps there, or what a kill left of a write: it
    // is passed by, never replaced. No other process takes the second name.
    const std::string temporaries[] = {target + ".tmp", Format("%s.%u.tmp", target.c_str(), ProcessNumber())};
    Replacement replaced = Replacement::kFailed;
    FileState written;
    for (const std::string& temporary : temporaries) {
      if (record.never_read) break;
      // Dated a second back, so that no reading, in this process or the next, takes the program's own write
      // for another program's that may not be done. The last look comes once the new file is on the disk,
      // just before the rename; looked at after it, the file might already be another program's next version.
      replaced = ReplaceThroughFreeName(target, temporary, text, Content::kText,
                                        CalendarMilliseconds() - kSettledMs, [&] {
                                          written = LookAt(temporary);
                                          return !overtaken || !MovedSinceRead(record);
                                        });
      if (replaced != Replacement::kNameTaken) break;
    }
    if (replaced == Replacement::kNotDue) {
      *overtaken = true;
      return false;
    }
    if (replaced == Replacement::kDone) {
      record.pending = false;
      record.known = written;
      return true;
    }
    Fail(replaced == Replacement::kNameTaken
             ? Format("Error writing INI file: %s, for other files stand at its temporary names %s and %s",
                      record.name.c_str(), temporaries[0].c_str(), temporaries[1].c_str())
             : "Error writing INI file: " + record.name);
    return false;
  }

 private:
  void Read(SettingsFileRecord& record) {
    // A longer file is none that this program wrote, and reading it could take all of the memory.
    const auto [contents, state, still] =
        ReadWholeSettingsText(record.name, kLongestSettingsFile + 1, record.known);
    record.known = state;
    if (contents.status == FileContents::kUnreadable) return Fail("Error reading INI file: " + record.name);
    // An editor or a sync tool may delete the file for a moment before it writes it anew, or empty it and
    // write it in place. What was read before is kept, and written back at the next change, rather than
    // every setting be lost; the next reading decides.
    const bool in_between = contents.status == FileContents::kMissing || contents.bytes.empty() || !still;
    if (in_between && record.read_once) return;
    if (contents.bytes.size() > kLongestSettingsFile) {
      return Fail(
          Format("Error reading INI file: %s, which is longer than the %zu bytes that all settings fill",
                 record.name.c_str(), kLongestSettingsFile));
    }

    record.never_read = false;
    record.read_once = true;
    record.lines.clear();
    std::string_view text = contents.bytes;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    for (std::string_view line : Split(text, '\n')) {
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (const size_t sign = line.find('='); sign != line.npos) {
        record.lines.push_back({std::string(line.substr(0, sign)), std::string(line.substr(sign + 1))});
      } else if (!line.empty()) {
        messages_ += Format("Illegal line in INI file: %s\n", std::string(line).c_str());
      }
    }
  }

  /// Whether the file at the name is no longer the one that was read: another, or written since.
  static bool MovedSinceRead(const SettingsFileRecord& record) {
    if (record.never_read) return false;
    return !IsSameVersion(LookAt(record.name), record.known);
  }

  void Fail(const std::string& message) {
    gFailureReported = true;
    messages_ += message + '\n';
  }

  std::unique_lock<std::mutex> lock_{gSettingsMutex};
  std::string messages_;
};

}  // namespace

std::string SettingGetString(const std::string& file, std::string_view key, std::string_view fallback) {
  LockedStore store;
  const std::vector<SettingsLine>& lines = store.LoadSettingsFile(file, false).lines;
  const auto line = std::ranges::find_if(lines, HasKeyword(key));
  return line == lines.end() ? std::string(fallback) : line->value;
}

int SettingGetInt(const std::string& file, std::string_view key, int fallback) {
  const std::string value = SettingGetString(file, key, std::to_string(fallback));
  return static_cast<int>(std::clamp<long long>(std::strtoll(value.c_str(), nullptr, 10), INT_MIN, INT_MAX));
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

bool SettingsFileWasRead(const std::string& file) {
  LockedStore store;
  return !store.LoadSettingsFile(file, false).never_read;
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

}  // namespace vok
