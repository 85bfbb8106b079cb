#include "driver/save_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "driver/file_roles.h"
#include "driver/files.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/run_settings.h"
#include "driver/text.h"
#include "fftcore/fft.h"
#include "fftcore/table_entry.h"
#include "platform/files.h"

namespace vok {
namespace {

constexpr std::uint32_t kMagic = 0x9F2B3CD4, kVersion = 1;
constexpr std::uint32_t kNameModulus = 19'999'981, kNames = 10'000'000;
constexpr size_t kWordBytes = 4, kIdentityBytes = 8;

/// The 64-bit FNV-1a hash of N's limbs, lowest byte first.
std::uint64_t Identity() {
  std::uint64_t hash = 0xCBF29CE484222325;
  for (const std::uint32_t limb : std::span(gNumber->limbs, gNumber->length())) {
    for (int shift = 0; shift < kLimbBits; shift += 8) hash = (hash ^ (limb >> shift & 0xFF)) * 0x100000001B3;
  }
  return hash;
}

/// Whether N is a power of 3, the only kind of number whose test can reach the value 0.
bool IsPowerOfThree(const bigint& number) {
  // 3^k has L bits for exactly one k, which is the ceiling of (L - 1) / log2(3).
  const double below = std::floor(static_cast<double>(bigint_bit_length(number) - 1) / std::log2(3.0));
  bigint_temp_scope temporaries;
  for (const double exponent : {below, below + 1}) {
    bigint& power = temporaries.push(number.length() + 2);
    bigint_set_uint(3, power);
    bigint_pow_int(power, static_cast<std::int64_t>(exponent));
    if (bigint_compare(power, number) == 0) return true;
  }
  return false;
}

/// The most words that the value of a save of a number of `bits` bits may have, its leading zeros included.
size_t MostWords(std::uint64_t bits = gTestBits) { return bits / kLimbBits + 10; }

/// The longest save: magic, version, bit and count, the most words, the checksum and the identity.
std::uint64_t LongestSave(std::uint64_t bits = gTestBits) {
  return (4 + MostWords(bits) + 1) * kWordBytes + kIdentityBytes;
}

/// The longest save of any number that a transform can carry, with a bit more in each word than it may.
std::uint64_t LongestSaveOfAnyNumber() {
  static const std::uint64_t longest = [] {
    const fft_catalogue catalogue = fft_set_table_addresses();
    std::uint64_t most_bits = 0;
    for (const fft_table table :
         {catalogue.x87_minus, catalogue.x87_plus, catalogue.sse2_minus, catalogue.sse2_plus}) {
      for (const fft_table_entry& entry : table) {
        most_bits = std::max<std::uint64_t>(most_bits, std::uint64_t{entry.max_exp} + entry.fft_len);
      }
    }
    return LongestSave(most_bits);
  }();
  return longest;
}

std::string SpareName(const std::string& name) { return Format("%s.%016" PRIX64, name.c_str(), Identity()); }
std::string TemporaryName(const std::string& name) { return 'y' + name.substr(1); }

// Writing

void WriteLittleEndian(std::string& bytes, std::uint64_t value, size_t size = kWordBytes) {
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(value >> 8 * i);
}

void WriteResidueWords(std::string& bytes, const bigint& value, std::uint32_t& checksum) {
  const std::span words(value.limbs, value.length());
  WriteLittleEndian(bytes, words.size());
  for (const std::uint32_t word : words) WriteLittleEndian(bytes, word);
  checksum = std::accumulate(words.begin(), words.end(), checksum + static_cast<std::uint32_t>(words.size()));
}

std::string Encode(std::uint32_t bit, const bigint& value) {
  std::string bytes;
  for (const std::uint32_t word : {kMagic, kVersion, bit}) WriteLittleEndian(bytes, word);
  std::uint32_t checksum = bit;
  WriteResidueWords(bytes, value, checksum);
  WriteLittleEndian(bytes, checksum);
  WriteLittleEndian(bytes, Identity(), kIdentityBytes);
  return bytes;
}

// Reading. Each function takes what it reads off the front of `bytes`, and fails if they run out.

template <class Integer>
bool ReadLittleEndian(std::string_view& bytes, Integer& value) {
  if (bytes.size() < sizeof value) return false;
  value = 0;
  for (size_t i = 0; i < sizeof value; ++i) value |= Integer{static_cast<std::uint8_t>(bytes[i])} << 8 * i;
  bytes.remove_prefix(sizeof value);
  return true;
}

bool ReadCheckedWord(std::string_view& bytes, std::uint32_t& word, std::uint32_t& checksum) {
  if (!ReadLittleEndian(bytes, word)) return false;
  checksum += word;
  return true;
}

bool ReadResidueWords(std::string_view& bytes, std::vector<std::uint32_t>& words, std::uint32_t& checksum) {
  std::uint32_t count = 0;
  if (!ReadCheckedWord(bytes, count, checksum) || count > bytes.size() / kWordBytes) return false;
  words.resize(count);
  for (std::uint32_t& word : words) ReadCheckedWord(bytes, word, checksum);
  return true;
}

/// What lies under one name.
struct Save {
  enum Kind { kMissing, kUnreadable, kForeign, kDamaged, kOurs };
  Kind kind = kDamaged;
  std::uint32_t bit = 0;
  std::vector<std::uint32_t> words = {};

  bool may_be_deleted() const { return kind == kDamaged || kind == kOurs; }

  bigint value() {
    bigint number{static_cast<std::int32_t>(words.size()), words.data()};
    number.trim();
    return number;
  }
};

Save Decode(std::string_view bytes) {
  Save save{Save::kOurs};
  std::uint32_t magic = 0, version = 0, sum = 0, checksum = 0;
  if (!ReadLittleEndian(bytes, magic) || magic != kMagic || !ReadLittleEndian(bytes, version) ||
      version != kVersion || !ReadCheckedWord(bytes, save.bit, sum) ||
      !ReadResidueWords(bytes, save.words, sum) || !ReadLittleEndian(bytes, checksum)) {
    return {Save::kDamaged};
  }
  if (!bytes.empty()) {
    std::uint64_t identity = 0;
    if (!ReadLittleEndian(bytes, identity) || !bytes.empty()) return {Save::kDamaged};
    if (identity != Identity()) return {Save::kForeign};
  }
  // No test of N can have written bit 0, a bit past the end of N - 1, or a value that is not reduced.
  const bigint value = save.value();
  const bool possible = save.bit > 0 && save.bit <= gTestBits && save.words.size() <= MostWords() &&
                        bigint_compare(value, *gNumber) < 0 && (!value.is_zero() || IsPowerOfThree(*gNumber));
  if (checksum != sum || !possible) return {Save::kDamaged};
  return save;
}

/// A file longer than any save of N: another number's, unless its length field or its identity says that it
/// is damaged. Only its first words and its identity are read.
Save InspectLonger(std::FILE* file, std::uint64_t size) {
  if (size > LongestSaveOfAnyNumber()) return {Save::kDamaged};
  std::string start(16, '\0');
  if (std::fread(start.data(), 1, start.size(), file) != start.size()) return {Save::kUnreadable};
  std::string_view fields = start;
  std::uint32_t magic = 0, version = 0, bit = 0, count = 0;
  ReadLittleEndian(fields, magic);
  ReadLittleEndian(fields, version);
  ReadLittleEndian(fields, bit);
  ReadLittleEndian(fields, count);
  const std::uint64_t plain_size = (5 + std::uint64_t{count}) * kWordBytes;
  if (magic != kMagic || version != kVersion || (size != plain_size && size != plain_size + kIdentityBytes)) {
    return {Save::kDamaged};
  }
  // Without an identity, the count alone shows that it is not N's.
  if (size == plain_size) return {Save::kForeign};
  std::string end(kIdentityBytes, '\0');
  std::uint64_t identity = 0;
  if (std::fseek(file, -static_cast<long>(kIdentityBytes), SEEK_END) != 0 ||
      std::fread(end.data(), 1, end.size(), file) != end.size()) {
    return {Save::kUnreadable};
  }
  std::string_view identity_bytes = end;
  ReadLittleEndian(identity_bytes, identity);
  return {identity == Identity() ? Save::kDamaged : Save::kForeign};
}

Save Inspect(const std::string& name) {
  const File file = OpenFile(name, Access::kRead);
  if (!file) return {errno == ENOENT ? Save::kMissing : Save::kUnreadable};
  // Whatever the check of the work's files missed at the start, such as a link that Windows does not show,
  // the output file is never resumed from, replaced or removed.
  if (IsFileOfTheWork(name)) return {Save::kForeign};
  const std::int64_t size = FileSize(file.get());
  if (size < 0) return {Save::kUnreadable};
  if (static_cast<std::uint64_t>(size) > LongestSave()) return InspectLonger(file.get(), size);

  std::string bytes(size, '\0');
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return {Save::kUnreadable};
  return Decode(bytes);
}

bool MayBeReplaced(const std::string& name, std::uint32_t bit) {
  // A save of our own is ahead of us if it could not be read when the test began.
  const Save present = Inspect(name);
  return present.kind == Save::kMissing || (present.may_be_deleted() && present.bit <= bit);
}

/// A save of a test that had finished, written again because its line could not be marked done.
struct FinishedSave {
  std::string name;
  std::uint64_t identity;
};
/// The name and identity of the last save removed at the end of a test, until the next test begins.
std::optional<FinishedSave> gJustFinished;
std::vector<FinishedSave> gFinishedSaves;

/// Whether the file at the name ends with the identity, as every save that this program writes does.
bool CarriesIdentity(const std::string& name, std::uint64_t identity) {
  const File file = OpenFile(name, Access::kRead);
  const std::int64_t size = file ? FileSize(file.get()) : -1;
  std::string end(kIdentityBytes, '\0');
  if (size < static_cast<std::int64_t>(kIdentityBytes) || !SeekTo(file.get(), size - kIdentityBytes) ||
      std::fread(end.data(), 1, end.size(), file.get()) != end.size()) {
    return false;
  }
  std::string_view bytes = end;
  std::uint64_t found = 0;
  ReadLittleEndian(bytes, found);
  return found == identity;
}

}  // namespace

std::string MakeSaveFileName(const bigint& exponent) {
  bigint_temp_scope temporaries;
  bigint& modulus = temporaries.push(1);
  bigint& remainder = temporaries.push_copy(exponent);
  bigint_set_uint(kNameModulus, modulus);
  bigint_mod(modulus, remainder);
  return Format("z%07u", remainder.limb(0) % kNames);
}

std::optional<std::string> AsSaveFileName(std::string_view name) {
  // z0012345, or a spare name such as z0012345.8C0F3A5E91D2B674, or either with a y for a temporary.
  constexpr size_t kDigits = 7, kIdentityDigits = 2 * kIdentityBytes;
  if (name.empty()) return std::nullopt;
  const std::string_view digits = name.substr(1, kDigits),
                         rest = name.substr(std::min(name.size(), 1 + kDigits));
  const bool spare = rest.size() == 1 + kIdentityDigits && rest[0] == '.' &&
                     rest.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string_view::npos;
  if (std::string_view("zZyY").find(name[0]) == std::string_view::npos || digits.size() != kDigits ||
      !IsDecimal(digits) || !(rest.empty() || spare)) {
    return std::nullopt;
  }
  std::string spelling(name);
  spelling[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(spelling[0])));
  for (char& c : std::span(spelling).subspan(1))
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return spelling;
}

SaveResult WriteSaveFile(const std::string& name, std::uint32_t bit, const double* x) {
  // The file of a long test takes memory that may not be there, and the test needs none of it to go on.
  try {
    bigint_temp_scope temporaries;
    bigint& value = temporaries.push(gNumber->length());
    if (fft_to_bigint(x, value) != 0) return SaveResult::kValueInvalid;

    const std::string bytes = Encode(bit, value);
    const std::string target = MayBeReplaced(name, bit) ? name : SpareName(name);
    // A namesake's test in another instance may be writing its own temporary file at the same moment.
    const std::string temporary = TemporaryName(SpareName(name));
    // Such as a number file of the command line at the spare name, while another file holds the name. A
    // link at the temporary name is only removed, which leaves its file as it is.
    if (IsFileOfTheWork(target) ||
        (gTwoBackupFiles && IsFileOfTheWork(temporary) && WhatStandsAt(temporary) != Standing::kLink))
      return SaveResult::kWriteFailed;
    const bool written = gTwoBackupFiles ? ReplaceWholeFile(target, temporary, bytes, Content::kBinary)
                                         : WriteWholeFile(target, bytes, Content::kBinary);
    if (!written) return SaveResult::kWriteFailed;
    CommitFileName(target);
    if (gJustFinished && gJustFinished->name == name && gJustFinished->identity == Identity())
      gFinishedSaves.push_back({target, Identity()});
    return SaveResult::kWritten;
  } catch (const std::bad_alloc&) {
    return SaveResult::kWriteFailed;
  }
}

bool ReadSaveFile(const std::string& name, std::uint32_t& bit, fft_number x) {
  gJustFinished.reset();
  Save furthest{Save::kMissing};
  for (const std::string& place : {name, SpareName(name)}) {
    Save save = Inspect(place);
    if (save.kind == Save::kDamaged || save.kind == Save::kUnreadable)
      ReportFailure("Error reading VOK save file.\n");
    if (save.kind == Save::kDamaged) std::remove(place.c_str());
    if (save.kind == Save::kOurs && save.bit > furthest.bit) furthest = std::move(save);
  }
  if (furthest.kind != Save::kOurs) return false;
  bit = furthest.bit;
  fft_from_bigint(furthest.value(), x);
  return true;
}

void DeleteSaveFile(const std::string& name) {
  const std::string spare = SpareName(name);
  // What stands at a spare name carries N's identity in the name. A test saves there only when the file at
  // the name itself is another number's or cannot be read, so then one that cannot be read is no file of
  // ours.
  bool spare_used = false;
  for (const std::string& place : {TemporaryName(spare), spare, TemporaryName(name), name}) {
    bool removed = true;
    try {
      const Save save = Inspect(place);
      const bool at_spare = place.size() > name.size();
      if (place == spare && save.kind != Save::kMissing) spare_used = true;
      const bool ours = at_spare || !spare_used;
      if ((save.kind == Save::kUnreadable && ours) ||
          (save.may_be_deleted() && std::remove(place.c_str()) != 0))
        removed = false;
    } catch (const std::bad_alloc&) {
      removed = false;
    }
    if (!removed) {
      gFailureReported = true;
      AppendToLog(Format("Error removing VOK save file: %s\n", place.c_str()));
    }
  }
  gJustFinished = FinishedSave{name, Identity()};
}

void DeleteSavesOfDoneLines() {
  for (const FinishedSave& save : std::exchange(gFinishedSaves, {})) {
    // A namesake may have saved at the name since.
    if (CarriesIdentity(save.name, save.identity) && !IsFileOfTheWork(save.name) &&
        std::remove(save.name.c_str()) != 0) {
      gFailureReported = true;
      AppendToLog(Format("Error removing VOK save file: %s\n", save.name.c_str()));
    }
  }
}

}  // namespace vok
