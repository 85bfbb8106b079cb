#include "driver/prime_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "driver/file_roles.h"
#include "driver/files.h"
#include "driver/messages.h"
#include "driver/run_settings.h"
#include "driver/settings.h"
#include "driver/text.h"
#include "platform/files.h"

namespace vok {
namespace {

/// Room for the longest header that a candidate file may have, with a byte-order mark and a CR LF.
constexpr std::int64_t kStartBytes = 1024;
/// Room for the last line that the program may have written, several times over.
constexpr std::int64_t kEndBytes = 128;

/// The first and the last bytes of a file that held `size` bytes when it was opened for appending.
struct Ends {
  std::string start, end;
  bool whole = false;  ///< the start is all of the file
};

std::optional<Ends> ReadEnds(const std::string& name, std::int64_t size) {
  const File file = OpenFile(name, Access::kRead);
  if (!file || FileSize(file.get()) != size) return std::nullopt;
  Ends ends{std::string(std::min(size, kStartBytes), '\0'), std::string(std::min(size, kEndBytes), '\0')};
  ends.whole = ends.start.size() == static_cast<size_t>(size);
  if (std::fread(ends.start.data(), 1, ends.start.size(), file.get()) != ends.start.size())
    return std::nullopt;
  if (!ends.end.empty() && (!SeekTo(file.get(), size - static_cast<std::int64_t>(ends.end.size())) ||
                            std::fread(ends.end.data(), 1, ends.end.size(), file.get()) != ends.end.size())) {
    return std::nullopt;
  }
  return ends;
}

std::string WithoutCr(std::string_view text) {
  std::string bytes(text);
  std::erase(bytes, '\r');
  return bytes;
}

/// Whether the bytes are the beginning of `whole` that a write which failed half way may have left.
bool IsBeginningOf(std::string_view bytes, std::string_view whole) {
  const std::string text = WithoutCr(bytes);
  return !whole.empty() && text.size() < whole.size() && whole.starts_with(text) &&
         text.find('\n') == std::string::npos;
}

/// Why the output file is no file of its own.
std::string WhyNotApart(const std::string& name) {
  return WhyFilesMeet(SettingGetString(gSettingsFileName, "PgenInputFile"), name);
}

/// Where the first line that is not blank begins, if the bytes hold one.
std::optional<size_t> FirstFilledLine(std::string_view bytes) {
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    if (!Trim(bytes.substr(start, end - start)).empty()) return start;
    start = end + 1;
  }
  return std::nullopt;
}

bool IsSameForm(const FileHeader& one, const FileHeader& other) {
  // The sieve limit grows as the sieving goes on.
  return one.letter == other.letter && one.count == other.count && one.base == other.base &&
         one.mode == other.mode;
}

}  // namespace

PrimeFile::PrimeFile(std::string name, FileHeader header)
    : name_(std::move(name)), header_(std::move(header)) {}

std::string PrimeFile::WhyNotReady() const {
  // The settings would drop a prime at their next write, and result lines would pass for primes.
  if (std::string why = WhyNotApart(name_); !why.empty()) return why;
  AppendFile file(name_);
  const std::string cannot_append =
      Format("its output file %s cannot be opened for appending", name_.c_str());
  if (!file.is_open()) return cannot_append;
  // Windows shows a link that leads to no file as nothing at all, until the open has created that file; which
  // is left there, empty.
  if (std::string why = WhyNotApart(name_); !why.empty()) return why;
  const std::optional<Ends> ends = ReadEnds(name_, file.size());
  if (!ends) return Format("its output file %s cannot be read", name_.c_str());

  const std::string_view start = ends->start;
  const std::int64_t mark = start.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view body = start.substr(mark);
  const std::string header = header_.Text();
  // A kill or a full disk may have left the file without its header, or with only a part of it. An editor
  // may have left it with nothing but a line end.
  const std::optional<size_t> first_line = FirstFilledLine(body);
  if (ends->whole && (!first_line || (*first_line == 0 && IsBeginningOf(body, header)))) {
    if ((file.size() > mark && !file.CutBack(mark)) || !file.Append(header, Durability::kCommitted))
      return cannot_append;
    return {};
  }
  // The header is the first line that holds anything, whether it has its end or not.
  const std::string_view first = body.substr(first_line.value_or(body.size()));
  const size_t line_end = first.find('\n');
  const bool has_end = line_end != std::string::npos || ends->whole;
  const std::optional<FileHeader> found =
      has_end ? FileHeader::Parse(first.substr(0, line_end)) : std::nullopt;
  if (found && !IsSameForm(*found, header_)) {
    return Format("its output file %s holds numbers of another form (%s)", name_.c_str(),
                  Printable(Trim(first.substr(0, line_end))).c_str());
  }
  return {};
}

bool PrimeFile::Add(const std::string& line, bool may_be_there) const {
  if (const std::string why = WhyNotReady(); !why.empty()) {
    // Otherwise the reason would be told only at the next start.
    RecordFailure(Format("The line cannot be added to the output file, for %s.\n", why.c_str()));
    return false;
  }
  AppendFile file(name_);
  if (!file.is_open()) return false;
  // Without its end, a line that a killed run wrote would be written again, or glued to half of another.
  const std::optional<Ends> ends = ReadEnds(name_, file.size());
  if (!ends) return false;

  const std::string& raw = ends->end;
  const std::string end = WithoutCr(raw);
  const size_t last_line = raw.rfind('\n') + 1;  // 0 if there is none
  const std::string_view fragment = std::string_view(raw).substr(last_line);
  const bool fragment_whole = last_line > 0 || file.size() == static_cast<std::int64_t>(raw.size());

  std::string text = line;
  if (may_be_there && (end == line || end.ends_with('\n' + line))) {
    text.clear();  // but commit the file: whoever wrote the line may not have lived to do so
  } else if (!fragment.empty() && fragment_whole && IsBeginningOf(fragment, line)) {
    // What a failed write left of this very line, which is written whole in its place.
    if (!file.CutBack(file.size() - static_cast<std::int64_t>(fragment.size()))) return false;
  } else if (!fragment.empty()) {
    text = '\n' + line;
  }
  return file.Append(text, Durability::kCommitted);
}

}  // namespace vok
