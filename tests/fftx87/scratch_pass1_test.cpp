// Pass 1 of the routines that stage a column group in the scratch area: what the area holds when the forward
// levels start, and the words that the routines give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fftcore/layout.h"
#include "fftx87/two_pass.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

constexpr std::size_t kRowBytes = 64;  ///< of one group in one row
constexpr unsigned char kUnwritten = 0xA5;

/// Where row k of a group lies in the scratch area: rows in order, and from 128 rows on a gap of one group's
/// bytes after every 32 of them.
std::size_t scratch_place(int row, int rows) { return kRowBytes * (row + (rows >= 128 ? row / 32 : 0)); }

/// From one row of the number to the next: 256 pairs and a pad to a chunk, and a pad after the row.
std::ptrdiff_t row_stride(const fft_table_entry& entry) {
  const std::ptrdiff_t pairs = std::ptrdiff_t{1} << entry.pass2_log2;
  return 16 * pairs + 64 * (pairs / 256 + 1);
}

/// The bits of the words of x, in the order of their indices.
std::vector<std::uint64_t> words_of(const double* x) {
  const auto len = static_cast<std::uint32_t>(fft_length);
  std::vector<std::uint64_t> words(len);
  for (std::uint32_t i = 0; i < len; ++i) std::memcpy(&words[i], &fft_word_at(x, fft_word_offset(len, i)), 8);
  return words;
}

/// Stands in for the look-ahead, which sees each group before its levels and each set before it is read. At
/// the first set of a forward group that did not come straight from its inverse levels, it holds the scratch
/// area against the group's rows of the source, and then spoils those rows and the group's home, so that any
/// later read of them shows in the result.
class GatherCheck final : public x87::LookAhead {
 public:
  GatherCheck(const fft_table_entry& entry, fft_number source)
      : rows_(entry.r12), scratch_bytes_(entry.extra_bytes), stride_(row_stride(entry)), source_(source) {}

  int gathers() const { return gathers_; }
  const std::string& first_fault() const { return first_fault_; }

 private:
  void begin_group(x87::Direction direction, const x87::Column& home, std::ptrdiff_t) override {
    const bool forward = direction == x87::Direction::forward;
    const auto* first = reinterpret_cast<const unsigned char*>(home.first);
    pending_ = forward && !(after_inverse_ && first == last_home_);
    after_inverse_ = !forward;
    last_home_ = first;
  }

  void before(const x87::ElementSet&) override {
    if (!std::exchange(pending_, false)) return;
    ++gathers_;
    const std::ptrdiff_t offset = last_home_ - reinterpret_cast<const unsigned char*>(fft_dest);
    const auto row_of = [&](fft_number x, int row) {
      return reinterpret_cast<unsigned char*>(x) + offset + row * stride_;
    };
    const auto fault = [&](const std::string& what) {
      if (first_fault_.empty()) first_fault_ = "group at byte " + std::to_string(offset) + ": " + what;
    };

    const auto* scratch = reinterpret_cast<const unsigned char*>(fft_table_ptrs.pass1_scratch);
    std::vector<bool> image(scratch_bytes_);
    for (int row = 0; row < rows_; ++row) {
      const std::size_t place = scratch_place(row, rows_);
      std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(place), kRowBytes, true);
      if (std::memcmp(scratch + place, row_of(source_, row), kRowBytes) != 0)
        return fault("row " + std::to_string(row) + " is not at byte " + std::to_string(place) +
                     " of the scratch");
    }
    for (std::size_t byte = 0; byte < image.size(); ++byte)
      if (!image[byte] && scratch[byte] != kUnwritten)
        return fault("byte " + std::to_string(byte) + " was written");
    for (int row = 0; row < rows_; ++row) {
      std::memset(row_of(source_, row), 0xFF, kRowBytes);
      std::memset(row_of(fft_dest, row), 0xFF, kRowBytes);
    }
  }

  const int rows_;
  const std::size_t scratch_bytes_;
  const std::ptrdiff_t stride_;
  const fft_number source_;
  const unsigned char* last_home_ = nullptr;
  bool after_inverse_ = false, pending_ = false;
  int gathers_ = 0;
  std::string first_fault_;
};

/// Runs a forward transform from another number, or a squaring that does the next forward pass 1 at once,
/// with and without the check, and compares their words.
testing::AssertionResult gathers_each_group_first(const char* name) {
  const fft_table_entry& entry = entry_named(name);
  const FftSetup setup(entry);
  const x87::TwoPassShape shape =
      x87::two_pass_shape(entry.sign, entry.fft_len, entry.pass2_log2, x87::Storage::scratch, x87::plain);
  const int groups = (1 << entry.pass2_log2) / 4;
  const mpz_class value = Random(entry.fft_len).below(setup.modulus());
  fft_normalise_routine = fft_norm_routines[0];
  fft_post_fft_flag = 1;

  for (const fft_operation op : {FFT_OP_FFT_ONLY, FFT_OP_SQUARE}) {
    std::optional<GatherCheck> check;
    const auto run = [&](bool checked) {
      fft_operand1 = op == FFT_OP_SQUARE ? nullptr : setup.make(value);
      fft_dest = op == FFT_OP_SQUARE ? setup.make(value) : setup.make(0);
      fft_op_code = op;
      std::memset(fft_table_ptrs.pass1_scratch, kUnwritten, entry.extra_bytes);
      if (checked) check.emplace(entry, op == FFT_OP_SQUARE ? fft_dest : fft_operand1);
      x87::run_two_pass(shape, checked ? &*check : nullptr);
      return words_of(fft_dest);
    };
    const std::vector<std::uint64_t> expected = run(false), words = run(true);
    const std::string what = std::string(name) + (op == FFT_OP_SQUARE ? ", squaring: " : ", forward: ");
    if (!check->first_fault().empty()) return testing::AssertionFailure() << what << check->first_fault();
    // With the post-FFT flag the two groups that wait for the final carry are gathered once more.
    const int gathers = op == FFT_OP_SQUARE ? groups + 2 : groups;
    if (check->gathers() != gathers)
      return testing::AssertionFailure() << what << check->gathers() << " gathers, not " << gathers;
    if (words != expected) return testing::AssertionFailure() << what << "the words differ from a plain run";
  }
  return testing::AssertionSuccess();
}

TEST(X87Scratch, CopiesAGroupRowByRowBeforeItsForwardLevelsReadOnlyTheCopy) {
  // With and without gaps in the scratch area, odd radices and powers of two, both signs.
  for (const char* name :
       {"fft_x87_minus_163840_p10_l2", "fft_x87_plus_196608_p10_l2", "fft_x87_minus_229376_p10_l2",
        "fft_x87_minus_262144_p10_l2", "fft_x87_plus_786432_p10_l2"})
    EXPECT_TRUE(gathers_each_group_first(name));
}

TEST(LongX87Scratch, CopiesAGroupOfTheLongestRowsBeforeItsForwardLevels) {
  // The second leaves part of its scratch area unused.
  for (const char* name : {"fft_x87_minus_1310720_p12_l2", "fft_x87_plus_1572864_p12_l2"})
    EXPECT_TRUE(gathers_each_group_first(name));
}

// What each routine gives, as one hash of its words. Where and in which order a group is copied between the
// rows and the scratch area changes no value, so any such order must keep these.

struct Fingerprint {
  const char* routine;
  std::uint64_t hash;
};

constexpr Fingerprint kFingerprints[] = {
    {"fft_x87_minus_163840_p10_l2_pf", 0x774A2D4A2B35D75D},
    {"fft_x87_minus_163840_p10_l2", 0x774A2D4A2B35D75D},
    {"fft_x87_minus_196608_p10_l2_pf", 0xD80B1BD4D4961B24},
    {"fft_x87_minus_196608_p10_l2", 0xD80B1BD4D4961B24},
    {"fft_x87_minus_229376_p10_l2_pf", 0xEDA780C9D1D74A8B},
    {"fft_x87_minus_229376_p10_l2", 0xEDA780C9D1D74A8B},
    {"fft_x87_minus_262144_p10_l2_pf", 0xA30BB2363E2B5ECC},
    {"fft_x87_minus_262144_p10_l2", 0xA30BB2363E2B5ECC},
    {"fft_x87_minus_327680_p10_l2_pf", 0xB99A7A57B352FFBC},
    {"fft_x87_minus_327680_p10_l2", 0xB99A7A57B352FFBC},
    {"fft_x87_minus_393216_p10_l2_pf", 0xFDF7103084C903B3},
    {"fft_x87_minus_393216_p10_l2", 0xFDF7103084C903B3},
    {"fft_x87_minus_458752_p10_l2_pf", 0x3DB993CBB69FA6D0},
    {"fft_x87_minus_458752_p10_l2", 0x3DB993CBB69FA6D0},
    {"fft_x87_minus_524288_p10_l2_pf", 0x86C43BF961EAD616},
    {"fft_x87_minus_524288_p10_l2", 0x86C43BF961EAD616},
    {"fft_x87_minus_655360_p10_l2_pf", 0x42DB0E9A3E996655},
    {"fft_x87_minus_655360_p10_l2", 0x42DB0E9A3E996655},
    {"fft_x87_minus_786432_p10_l2_pf", 0x52DA99F09AADCB64},
    {"fft_x87_minus_786432_p10_l2", 0x52DA99F09AADCB64},
    {"fft_x87_minus_917504_p10_l2_pf", 0x5DBE4C4044856B0E},
    {"fft_x87_minus_917504_p10_l2", 0x5DBE4C4044856B0E},
    {"fft_x87_minus_1048576_p10_l2_pf", 0x2C73DEC704D3C00D},
    {"fft_x87_minus_1048576_p10_l2", 0x2C73DEC704D3C00D},
    {"fft_x87_plus_196608_p10_l2_pf", 0x00521A5427A9C9D2},
    {"fft_x87_plus_196608_p10_l2", 0x00521A5427A9C9D2},
    {"fft_x87_plus_262144_p10_l2_pf", 0x240186AEB2A92970},
    {"fft_x87_plus_262144_p10_l2", 0x240186AEB2A92970},
    {"fft_x87_plus_393216_p10_l2_pf", 0x3C6BBCBF9D89F2EF},
    {"fft_x87_plus_393216_p10_l2", 0x3C6BBCBF9D89F2EF},
    {"fft_x87_plus_524288_p10_l2_pf", 0xCF92CD9F3C23FD26},
    {"fft_x87_plus_524288_p10_l2", 0xCF92CD9F3C23FD26},
    {"fft_x87_plus_786432_p10_l2_pf", 0x50DBAB42C7B55269},
    {"fft_x87_plus_786432_p10_l2", 0x50DBAB42C7B55269},
    {"fft_x87_plus_1048576_p10_l2_pf", 0xF5CF6B57165F31D1},
    {"fft_x87_plus_1048576_p10_l2", 0xF5CF6B57165F31D1},
    {"fft_x87_minus_1310720_p12_l2_pf", 0x07C91B70392CB86B},
    {"fft_x87_minus_1310720_p12_l2", 0x07C91B70392CB86B},
    {"fft_x87_minus_1572864_p12_l2_pf", 0x1FCE1F6E177F44BF},
    {"fft_x87_minus_1572864_p12_l2", 0x1FCE1F6E177F44BF},
    {"fft_x87_minus_1835008_p12_l2_pf", 0x803703715DADC24B},
    {"fft_x87_minus_1835008_p12_l2", 0x803703715DADC24B},
    {"fft_x87_minus_2097152_p12_l2_pf", 0x302CD1B0C64778F9},
    {"fft_x87_minus_2097152_p12_l2", 0x302CD1B0C64778F9},
    {"fft_x87_minus_2621440_p12_l2_pf", 0x602BA60D26C2E236},
    {"fft_x87_minus_2621440_p12_l2", 0x602BA60D26C2E236},
    {"fft_x87_minus_3145728_p12_l2_pf", 0x4350514452E767AE},
    {"fft_x87_minus_3145728_p12_l2", 0x4350514452E767AE},
    {"fft_x87_minus_3670016_p12_l2_pf", 0xBB0E558E9FCE7953},
    {"fft_x87_minus_3670016_p12_l2", 0xBB0E558E9FCE7953},
    {"fft_x87_minus_4194304_p12_l2_pf", 0x0EEC06F993FA4EB3},
    {"fft_x87_minus_4194304_p12_l2", 0x0EEC06F993FA4EB3},
    {"fft_x87_plus_1572864_p12_l2_pf", 0xB58C756A18AC9332},
    {"fft_x87_plus_1572864_p12_l2", 0xB58C756A18AC9332},
    {"fft_x87_plus_2097152_p12_l2_pf", 0x325A7322BE8D0D9D},
    {"fft_x87_plus_2097152_p12_l2", 0x325A7322BE8D0D9D},
    {"fft_x87_plus_3145728_p12_l2_pf", 0x5A90AAFC0F787471},
    {"fft_x87_plus_3145728_p12_l2", 0x5A90AAFC0F787471},
    {"fft_x87_plus_4194304_p12_l2_pf", 0x5A2DCEC6A52A08FC},
    {"fft_x87_plus_4194304_p12_l2", 0x5A2DCEC6A52A08FC},
};

/// A forward transform into another number, a squaring that leaves the next forward pass 1 done, and one
/// that finishes, of random words.
std::uint64_t fingerprint(const fft_table_entry& entry) {
  const FftSetup setup(entry);
  const fft_number x = setup.make(Random(entry.fft_len).below(setup.modulus())), transformed = setup.make(0);
  fft_norm_variant = FFT_NORM_ERRCHK;
  std::vector<std::uint64_t> words;
  fft_forward(x, transformed);
  std::ranges::copy(words_of(transformed), std::back_inserter(words));
  for (const int post_fft : {1, 0}) {
    fft_post_fft_flag = post_fft;
    fft_square(x);
    std::ranges::copy(words_of(x), std::back_inserter(words));
  }
  words.push_back(std::bit_cast<std::uint64_t>(fft_max_roundoff));
  std::uint64_t hash = 0xCBF2'9CE4'8422'2325;  // FNV-1a
  for (const std::uint64_t word : words) hash = (hash ^ word) * 0x100'0000'01B3;
  return hash;
}

testing::AssertionResult keeps_its_words(const Entries& variants) {
  testing::AssertionResult result = testing::AssertionSuccess();
  for (const fft_table_entry* entry : variants) {
    const std::string name = entry_name(*entry);
    const auto known = std::ranges::find(kFingerprints, name, &Fingerprint::routine);
    const std::uint64_t hash = fingerprint(*entry);
    if (known == std::end(kFingerprints) || known->hash != hash) {
      if (result) result = testing::AssertionFailure() << "the words differ from what they were:";
      char text[20];
      std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
      result << "\n    {\"" << name << "\", " << text << "},";
    }
  }
  return result;
}

/// Of rows of 2^pass2_log2 pairs.
std::vector<Entries> scratch_lengths(std::uint32_t pass2_log2) {
  const auto goes_through_scratch = [=](const fft_table_entry& entry) {
    return entry.extra_bytes != 0 && entry.pass2_log2 == pass2_log2;
  };
  std::vector<Entries> groups = lengths_of(fft_table_x87_minus, goes_through_scratch);
  for (const Entries& group : lengths_of(fft_table_x87_plus, goes_through_scratch)) groups.push_back(group);
  return groups;
}

using X87ScratchLength = testing::TestWithParam<Entries>;
TEST_P(X87ScratchLength, GivesTheWordsOfItsFixture) { EXPECT_TRUE(keeps_its_words(GetParam())); }
INSTANTIATE_TEST_SUITE_P(Short, X87ScratchLength, testing::ValuesIn(scratch_lengths(10)), length_name);
INSTANTIATE_TEST_SUITE_P(Long, X87ScratchLength, testing::ValuesIn(scratch_lengths(12)), length_name);

}  // namespace
}  // namespace vok::test
