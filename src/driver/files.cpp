#include "driver/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "driver/messages.h"
#include "driver/text.h"
#include "platform/files.h"

namespace vok {
namespace {

/// Writes the bytes, and cuts the file back to `size` if they are not all on it, before it is closed. A file
/// that is not the one written by the time it is cut is left as it is, and `name` is said to be so.
bool WriteAndClose(File file, std::string_view bytes, Durability durability, std::int64_t size = -1,
                   const std::string& name = {}) {
  // The runtime of Windows may report no failure of the flush with which it closes a file.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                       std::fflush(file.get()) == 0 &&
                       (durability == Durability::kCached || CommitFile(file.get()));
  if (!written && size >= 0) {
    std::clearerr(file.get());
    if (CutOpenFile(file.get(), size) == Cut::kNotThisFile) {
      ReportFailure(
          Format("The end of %s was not cut back after the failed write, for the name leads to "
                 "another file now.\n",
                 name.c_str()));
    }
  }
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

LineRead ReadLine(std::FILE* file, std::string& line, size_t longest, std::int64_t size_at_open) {
  line.clear();
  for (int c; (c = std::getc(file)) != EOF; line += static_cast<char>(c)) {
    if (c == '\n') return LineRead::kLine;
    // The CR of a CR LF end is not one of the line's characters.
    if (line.size() >= longest && !(c == '\r' && line.size() == longest)) return LineRead::kTooLong;
  }
  // What stdio had read before the file was cut may end in the middle of a line.
  const bool whole = !line.empty() && !std::ferror(file) && !IsCutShort(file, size_at_open);
  return whole ? LineRead::kLine : LineRead::kEnd;
}

void SkipLine(std::FILE* file) {
  for (int c = 0; c != '\n' && c != EOF;) c = std::getc(file);
}

bool SkipByteOrderMark(std::FILE* file) {
  char start[kByteOrderMark.size()];
  if (std::fread(start, 1, sizeof start, file) == sizeof start &&
      kByteOrderMark == std::string_view(start, sizeof start))
    return true;
  // Read on from where the look stopped, and the header would lose its first digits.
  if (!SeekTo(file, 0)) return false;
  std::clearerr(file);
  return true;
}

FileContents ReadFileContents(const std::string& name, size_t limit) {
  const File file = OpenFile(name, Access::kRead);
  if (!file) return {errno == ENOENT ? FileContents::kMissing : FileContents::kUnreadable, {}};

  std::string bytes;
  char block[4096];
  while (const size_t count =
             std::fread(block, 1, std::min(sizeof block, limit - bytes.size()), file.get())) {
    bytes.append(block, count);
  }
  if (std::ferror(file.get())) return {FileContents::kUnreadable, {}};
  return {FileContents::kRead, std::move(bytes)};
}

namespace {

/// Writes a file that has just been created at the name, and removes it if that fails half way.
bool FillNewFile(File file, const std::string& name, std::string_view bytes) {
  if (!file) return false;
  if (WriteAndClose(std::move(file), bytes, Durability::kCommitted)) return true;
  std::remove(name.c_str());
  return false;
}

}  // namespace

bool WriteWholeFile(const std::string& name, std::string_view bytes, Content content) {
  return FillNewFile(File(CreateNewFile(name, content == Content::kText)), name, bytes);
}

bool ReplaceWholeFile(const std::string& name, const std::string& temporary, std::string_view bytes,
                      Content content) {
  if (!WriteWholeFile(temporary, bytes, content)) return false;
  if (RenameOver(temporary, name)) return true;
  std::remove(temporary.c_str());
  return false;
}

Replacement ReplaceThroughFreeName(const std::string& name, const std::string& temporary,
                                   std::string_view bytes, Content content, std::int64_t written_ms,
                                   const std::function<bool()>& still_due) {
  File file(CreateFileAtFreeName(temporary, content == Content::kText));
  if (!file) return errno == EEXIST ? Replacement::kNameTaken : Replacement::kFailed;
  // However this ends, memory that runs out included, a file left at the temporary name would only be passed
  // by at every later write.
  struct Removal {
    const std::string& temporary;
    bool done = false;
    ~Removal() {
      if (!done) std::remove(temporary.c_str());
    }
  } removal{temporary};
  if (!WriteAndClose(std::move(file), bytes, Durability::kCommitted)) return Replacement::kFailed;
  // No one but this program writes the file under this name.
  SetWriteTime(temporary, written_ms);
  if (!still_due()) return Replacement::kNotDue;
  removal.done = RenameOver(temporary, name);
  return removal.done ? Replacement::kDone : Replacement::kFailed;
}

AppendFile::AppendFile(std::string name) : name_(std::move(name)), file_(OpenFile(name_, Access::kAppend)) {
  // A file whose size is not known could be neither checked nor cut back after a failed write.
  if (file_) size_ = FileSize(file_.get());
  if (size_ < 0) file_.reset();
  // Unbuffered, a write that fails leaves nothing behind for the close to write after the cut-back.
  if (file_ && std::setvbuf(file_.get(), nullptr, _IONBF, 0) != 0) file_.reset();
}

bool AppendFile::CutBack(std::int64_t size) {
  if (!file_ || size < 0 || size > size_ || CutOpenFile(file_.get(), size) != Cut::kDone) return false;
  size_ = size;
  return true;
}

bool AppendFile::EndsInsideLine() const {
  if (size_ <= 0) return false;
  const File file = OpenFile(name_, Access::kRead);
  char last = '\0';
  // If the last byte cannot be read, a blank line costs less than two lines run into one.
  return !file || !SeekTo(file.get(), size_ - 1) || std::fread(&last, 1, 1, file.get()) != 1 || last != '\n';
}

bool AppendFile::Append(std::string_view text, Durability durability) {
  if (!file_) return false;
  // The first half of "3 12345" would read as another prime.
  if (!WriteAndClose(std::move(file_), text, durability, size_, name_)) return false;
  if (durability == Durability::kCommitted) CommitFileName(name_);
  return true;
}

bool AppendFile::AppendLine(std::string_view text, Durability durability) {
  // What a kill or a failed write left of a line would run on into this one.
  return Append(EndsInsideLine() ? '\n' + std::string(text) : std::string(text), durability);
}

}  // namespace vok
