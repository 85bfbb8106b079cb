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
};

/// The file's first `limit` bytes, or all of them, and whether the file held still while they were read.
struct SettingsText {
  FileContents contents;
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
  if (std::ferror(file.get())) return {{FileContents::kUnreadable, {}}};
  const FileState after = StateOf(file.get());
  return {{FileContents::kRead, std::move(bytes)}, before.size >= 0 && after == before};
}

/// Whether the last line of what was read has no end, as when another program is between two writes. A file
/// that fills the limit is refused as it is.
bool EndsInsideLine(const SettingsText& text, size_t limit) {
  const std::string& bytes = text.contents.bytes;
  return text.contents.status == FileContents::kRead && !bytes.empty() && bytes.size() < limit &&
         bytes.back() != '\n';
}

/// Reads the file again while its last line has no end, for up to two seconds or until a stop. Taken as it
/// stood, a file half written would lose every setting after the cut at the next write.
SettingsText ReadWholeSettingsText(const std::string& name, size_t limit) {
  constexpr std::uint32_t kMostWaitMs = 2000, kStepMs = 100;
  SettingsText text = ReadSettingsText(name, limit);
  for (std::uint32_t waited = 0; waited < kMostWaitMs && EndsInsideLine(text, limit); waited += kStepMs) {
    if (!PauseUnlessStopped(kStepMs)) {
      // Not known to be whole: what was read before stays.
      text.still = false;
      break;
    }
    text = ReadSettingsText(name, limit);
  }
  return text;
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
    if (is_new) record = {.name = name, .lines = {}, .never_read = true};
    if (is_new || (force && !record.pending)) Read(record);
    return record;
  }

  /// False if the file could not be written.
  bool WriteSettingsFile(SettingsFileRecord& record) {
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
    if (!record.never_read && ReplaceWholeFile(target, target + ".tmp", text, Content::kText)) {
      record.pending = false;
      return true;
    }
    Fail("Error writing INI file: " + record.name);
    return false;
  }

 private:
  void Read(SettingsFileRecord& record) {
    // A longer file is none that this program wrote, and reading it could take all of the memory.
    const auto [contents, still] = ReadWholeSettingsText(record.name, kLongestSettingsFile + 1);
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

  void Fail(const std::string& message) {
    gFailureReported = true;
    messages_ += message + '\n';
  }

  std::unique_lock<std::mutex> lock_{gSettingsMutex};
  std::string messages_;
};

auto HasKeyword(std::string_view key) {
  return [key](const SettingsLine& line) { return EqualIgnoringCase(line.keyword, key); };
}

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
  SettingsFileRecord& record = store.LoadSettingsFile(file, true);
  // Whatever follows a "Time" line is never changed.
  const auto end = std::ranges::find_if(record.lines, HasKeyword("Time"));
  const auto line = std::find_if(record.lines.begin(), end, HasKeyword(key));
  const bool found = line != end;
  if (found ? value == line->value : !value) return true;

  if (!value) {
    record.lines.erase(line);
  } else if (found) {
    line->value = *value;
  } else {
    record.lines.insert(end, {std::string(key), std::string(*value)});
  }
  return store.WriteSettingsFile(record);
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

void ForgetSettingsFiles() {
  const LockedStore store;
  gSettingsCache.clear();
}

}  // namespace vok
