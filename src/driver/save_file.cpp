#include "driver/save_file.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <new>
#include <numeric>
#include <span>
#include <vector>

#include "driver/files.h"
#include "driver/messages.h"
#include "driver/number.h"
#include "driver/run_settings.h"
#include "driver/text.h"
#include "fftcore/fft.h"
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

/// The most words that the value of a save of N may have, its leading zeros included.
size_t MostWords() { return gTestBits / kLimbBits + 10; }

/// The longest save of N: magic, version, bit and count, the most words, the checksum and the identity.
size_t LongestSave() { return (4 + MostWords() + 1) * kWordBytes + kIdentityBytes; }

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
    if (!ReadLittleEndian(bytes, identity)) return {Save::kDamaged};
    if (identity != Identity()) return {Save::kForeign};
  }
  // No test of N can have written bit 0, a bit past the end of N - 1, or a value that is not reduced.
  const bigint value = save.value();
  const bool possible = save.bit > 0 && save.bit <= gTestBits && save.words.size() <= MostWords() &&
                        bigint_compare(value, *gNumber) < 0 && (!value.is_zero() || IsPowerOfThree(*gNumber));
  if (checksum != sum || !possible) return {Save::kDamaged};
  return save;
}

Save Inspect(const std::string& name) {
  // A file that is longer than any save of N is damaged, and no more of it than that is read.
  const FileContents contents = ReadFileContents(name, LongestSave() + 1);
  if (contents.status == FileContents::kRead) {
    return contents.bytes.size() > LongestSave() ? Save{Save::kDamaged} : Decode(contents.bytes);
  }
  return {contents.status == FileContents::kMissing ? Save::kMissing : Save::kUnreadable};
}

bool MayBeReplaced(const std::string& name, std::uint32_t bit) {
  // A save of our own is ahead of us if it could not be read when the test began.
  const Save present = Inspect(name);
  return present.kind == Save::kMissing || (present.may_be_deleted() && present.bit <= bit);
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

SaveResult WriteSaveFile(const std::string& name, std::uint32_t bit, const double* x) {
  // The file of a long test takes memory that may not be there, and the test needs none of it to go on.
  try {
    bigint_temp_scope temporaries;
    bigint& value = temporaries.push(gNumber->length());
    if (fft_to_bigint(x, value) != 0) return SaveResult::kValueInvalid;

    const std::string bytes = Encode(bit, value);
    const std::string target = MayBeReplaced(name, bit) ? name : SpareName(name);
    const bool written = gTwoBackupFiles
                             ? ReplaceWholeFile(target, TemporaryName(target), bytes, Content::kBinary)
                             : WriteWholeFile(target, bytes, Content::kBinary);
    if (!written) return SaveResult::kWriteFailed;
    CommitFileName(target);
    return SaveResult::kWritten;
  } catch (const std::bad_alloc&) {
    return SaveResult::kWriteFailed;
  }
}

bool ReadSaveFile(const std::string& name, std::uint32_t& bit, fft_number x) {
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
  for (const std::string& place : {TemporaryName(name), TemporaryName(spare), name, spare}) {
    if (Inspect(place).may_be_deleted()) std::remove(place.c_str());
  }
}

}  // namespace vok
