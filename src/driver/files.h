// Reading and writing files so that neither a kill nor a full disk leaves half of a record behind.
//
// Text is written with the system's line ends. Everything is read as bytes, so a reader sees a CR.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vok {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// As `OpenRegularFile` does: a file that is not a regular one cannot be opened.
inline File OpenFile(const std::string& name, Access access) { return File(OpenRegularFile(name, access)); }

enum class LineRead { kLine, kTooLong, kEnd };
/// Reads up to the next '\n', which is dropped. A line of more than `longest` bytes, besides the CR of a CR
/// LF end, is kTooLong, and the reading stops soon after its first `longest`. kEnd at the end of the file and
/// after an error; a last line without its '\n' is kEnd too if the file has become shorter since it was
/// opened at `size_at_open` bytes, for then it is only a part.
LineRead ReadLine(std::FILE* file, std::string& line, size_t longest, std::int64_t size_at_open);
/// Passes over the rest of the line.
void SkipLine(std::FILE* file);

/// The UTF-8 byte-order mark, which editors on Windows put in front of a text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
/// Passes over a byte-order mark at the start of a file that has just been opened. False if the file has none
/// and cannot be moved back to its start.
[[nodiscard]] bool SkipByteOrderMark(std::FILE* file);

struct FileContents {
  enum Status { kRead, kMissing, kUnreadable };
  Status status;
  std::string bytes;
};
/// Reads the first `limit` bytes, or all that there are.
FileContents ReadFileContents(const std::string& name, size_t limit = SIZE_MAX);

enum class Content { kText, kBinary };

/// Writes a file anew, in the place of whatever stood at the name, and commits it to the disk. If that fails
/// half way, the file is deleted.
[[nodiscard]] bool WriteWholeFile(const std::string& name, std::string_view bytes, Content content);

/// Writes `temporary` and renames it, so that `name` is at every moment wholly old or wholly new.
[[nodiscard]] bool ReplaceWholeFile(const std::string& name, const std::string& temporary,
                                    std::string_view bytes, Content content);

enum class Replacement { kDone, kFailed, kNameTaken, kNotDue };
/// The same, through a temporary file that is created only where nothing stands. Whatever stands at
/// `temporary` is neither removed nor written into: then nothing is written, and the result is kNameTaken.
/// The new file's time of last write is `written_ms`, in milliseconds since 1970, if that can be set. Once it
/// is on the disk, `still_due` is asked at the last moment whether it is to replace the file at `name`; if
/// not, it is removed, and the result is kNotDue.
[[nodiscard]] Replacement ReplaceThroughFreeName(const std::string& name, const std::string& temporary,
                                                 std::string_view bytes, Content content,
                                                 std::int64_t written_ms,
                                                 const std::function<bool()>& still_due);

/// Committing waits for the disk, which is worth it only for what would be costly to lose.
enum class Durability { kCached, kCommitted };

/// A text file, created if missing, that is open for one addition at its end.
class AppendFile {
 public:
  explicit AppendFile(std::string name);

  /// Not if its size cannot be read.
  bool is_open() const { return file_ != nullptr; }
  std::int64_t size() const { return size_; }

  /// Drops the bytes from `size` on, which must be no more than `size()`.
  bool CutBack(std::int64_t size);

  /// Whether the last line has no end, as when a kill or a failed write cut it short.
  bool EndsInsideLine() const;

  /// Adds all of the text or none of it, and closes the file.
  bool Append(std::string_view text, Durability durability = Durability::kCached);
  /// The same, after ending a last line that has no end.
  bool AppendLine(std::string_view text, Durability durability = Durability::kCached);

 private:
  std::string name_;
  File file_;
  std::int64_t size_ = -1;
};

}  // namespace vok
