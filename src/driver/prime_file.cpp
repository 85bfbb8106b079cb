#include "driver/prime_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "driver/files.h"

namespace vok {
namespace {

/// The last few lines of a text file, without any CR; nothing if they cannot be read.
std::optional<std::string> ReadEnd(const std::string& name, std::int64_t size) {
  constexpr std::int64_t kEndBytes = 128;
  std::string end(std::clamp<std::int64_t>(size, 0, kEndBytes), '\0');
  if (end.empty()) return end;
  const File file = OpenFile(name, Access::kRead);
  if (!file || std::fseek(file.get(), -static_cast<long>(end.size()), SEEK_END) != 0 ||
      std::fread(end.data(), 1, end.size(), file.get()) != end.size()) {
    return std::nullopt;
  }
  std::erase(end, '\r');
  return end;
}

}  // namespace

PrimeFile::PrimeFile(std::string name, std::string header)
    : name_(std::move(name)), header_(std::move(header)) {}

bool PrimeFile::IsReady() const { return CreateIfMissing(); }

bool PrimeFile::CreateIfMissing() const {
  AppendFile file(name_);
  if (!file.is_open()) return false;
  // A file of no bytes is one that a kill or a full disk left before its header, whoever created it.
  return file.size() > 0 || file.Append(header_, Durability::kCommitted);
}

bool PrimeFile::Add(const std::string& line, bool may_be_there) const {
  if (!CreateIfMissing()) return false;
  AppendFile file(name_);
  // Without its end, a line that a killed run wrote would be written again, or glued to half of another.
  const std::optional<std::string> end = ReadEnd(name_, file.size());
  if (!end) return false;

  std::string text = line;
  if (may_be_there && (end == line || end->ends_with('\n' + line))) {
    text.clear();  // but commit the file: whoever wrote the line may not have lived to do so
  } else if (!end->empty() && !end->ends_with('\n')) {
    text = '\n' + line;
  }
  return file.Append(text, Durability::kCommitted);
}

}  // namespace vok
