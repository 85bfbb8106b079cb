/*
 * Checks where the x87 routines ask for memory ahead of use, and that asking changes no result.
 * One test compares the bytes of plain and `_pf` routines. The others run a squaring with a
 * recorder in place of the real hints, in pass 1 or in pass 2, and compare the recorded distances
 * with ones worked out from the row layout. The recorder keeps its notes in one static list, which
 * each run empties as it hands them over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <utility>
#include <vector>

#include "fftx87/pass2.h"
#include "fftx87/two_pass.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

/// The bytes that a squaring leaves half transformed, where no rounding hides a difference.
std::string bytes_after_squaring(const fft_table_entry& entry) {
  const FftSetup setup(entry);
  const fft_number x = fft_alloc_number();
  // Both routines of a twin must start from the same number, or the comparison of their bytes
  // would mean nothing.
  fft_from_bigint(*to_bigint(Random().below(setup.modulus())), x);
  fft_norm_variant = FFT_NORM_ERRCHK;
  fft_post_fft_flag = 1;
  fft_square(x);
  fft_forward(x, x);
  return std::string(reinterpret_cast<const char*>(x), fft_header(x).data_bytes) +
         testing::PrintToString(fft_max_roundoff);
}

TEST(X87Prefetch, ATwinEqualsItsPlainRoutineBitForBit) {
  // The strings are compared inside EXPECT_TRUE so that a failure prints the name and not two
  // whole transforms.
  for (const std::string name :
       {"fft_x87_minus_40960_p8_l4", "fft_x87_plus_98304_p10_l2", "fft_x87_minus_163840_p10_l2"})
    EXPECT_TRUE(bytes_after_squaring(entry_named(name)) == bytes_after_squaring(entry_named(name + "_pf")))
        << name;
}

/// Notes each hint as its distance in pairs from the start of the destination.
struct Recorder {
  struct Hint {
    std::ptrdiff_t at;
    bool is_read;
    bool operator==(const Hint&) const = default;
  };
  // The subtraction is done on integers because an address may lie outside the number, as those of
  // the pass 2 tables do.
  static std::ptrdiff_t place_of(const void* address) {
    return x87::pairs_in(reinterpret_cast<std::intptr_t>(address) -
                         reinterpret_cast<std::intptr_t>(fft_dest));
  }
  static void line(const void* base, std::ptrdiff_t ahead = 0) {
    hints.push_back({place_of(base) + ahead, false});
  }
  static void touch(const void* address) { hints.push_back({place_of(address), true}); }
  static inline std::vector<Hint> hints;
};
using Hints = std::vector<Recorder::Hint>;

/// A number of one entry, on which a routine runs with the recorder in either pass.
class RecordedSquaring {
 public:
  // The setup comes first, as the body reads the entry that it has made current.
  explicit RecordedSquaring(const char* name) : setup_(entry_named(name)) {
    const fft_table_entry& entry = *fft_current_entry;
    shape_ =
        x87::two_pass_shape(entry.sign, entry.fft_len, entry.pass2_log2,
                            entry.extra_bytes ? x87::Storage::scratch : x87::Storage::in_place, x87::plain);
    fft_dest = setup_.make(3);
    fft_normalise_routine = fft_norm_routines[0];
    fft_op_code = FFT_OP_SQUARE;
  }

  Hints of_pass1(bool post_fft) {
    fft_post_fft_flag = post_fft;
    x87::run_twin<Recorder>(shape_);
    return std::exchange(Recorder::hints, {});
  }

  // The routine put into the shape stays there, so a later run of pass 1 on this object would use
  // it too.
  Hints of_pass2(x87::Pass2Routine* pass2) {
    shape_.pass2 = pass2;
    x87::run_plain(shape_);
    return std::exchange(Recorder::hints, {});
  }

 private:
  FftSetup setup_;
  x87::TwoPassShape shape_;
};

TEST(X87Prefetch, ShortRowsAskForTheNextGroup) {
  const Hints hints = RecordedSquaring("fft_x87_minus_40960_p8_l4_pf").of_pass1(false);
  // The first set is the rows 0, 16, 32, 48 and 64 of a group of eight pairs.
  Hints expected;
  // Every second row of the set is asked for, one hint for two pairs. Row 32 starts at pair 32 *
  // 4224 / 16 = 8448, so its hints are at 8456, 8458, 8460 and 8462.
  for (const int row : {0, 32, 64})
    for (const int pair : {8, 10, 12, 14}) expected.push_back({row * 4224 / 16 + pair, false});
  EXPECT_TRUE(std::ranges::equal(hints | std::views::take(12), expected));
}

TEST(X87Prefetch, LongRowsInPlaceAskForTheLinesThatComeNext) {
  const Hints hints = RecordedSquaring("fft_x87_plus_98304_p10_l2_pf").of_pass1(false);
  // The level of stride 16 has 16 sets. That of stride 4 then goes from the set at row 3 to that at row 16.
  constexpr int kRow = 16704 / 16;
  // Each set gives four hints, so 16 + 3 sets, or 76 hints, come before these.
  const Hints expected = {
      {3 * kRow + 2, false}, {7 * kRow + 2, false}, {16 * kRow, false}, {20 * kRow, false}};
  EXPECT_TRUE(std::ranges::equal(hints | std::views::drop(4 * 19) | std::views::take(4), expected));
}

TEST(X87Prefetch, ScratchRoutinesWalkTheirShareOfTheRowsInEachDirection) {
  // The inverse levels ask for the rows below the first number, the forward levels for those from
  // the second on. With 46 and 44, rows 44 and 45 are asked for in both directions.
  const struct {
    const char* name;
    int inverse_end, forward_start;
  } cases[] = {{"fft_x87_minus_163840_p10_l2_pf", 35, 35},
               {"fft_x87_plus_196608_p10_l2_pf", 46, 44},
               {"fft_x87_minus_458752_p10_l2_pf", 87, 87}};
  for (const auto& c : cases) {
    RecordedSquaring squaring(c.name);
    const x87::Geometry geometry;
    Hints expected;
    const auto walk = [&](int group, bool forward, bool ends_pass) {
      // A group is 4 pairs wide, and 4 pairs of padding follow every 64 groups: group 63 is at
      // pair 252 and group 64 at 260, which is 8 on. From group 255 at pair 1032, 12 pairs lead
      // over both pads to the next row at 1044.
      const int to_next = ends_pass ? 12 : group % 64 == 63 ? 8 : 4;
      for (int row = forward ? c.forward_start : 0; row < (forward ? geometry.rows : c.inverse_end); ++row) {
        const std::ptrdiff_t at = Recorder::place_of(geometry.group(fft_dest, group)[row]);
        expected.insert(expected.end(), {{at + 2, true}, {at + to_next, false}, {at + to_next + 2, false}});
      }
    };
    for (int group = 0; group < 256; ++group) walk(group, true, group == 255);
    for (int group = 0; group < 256; ++group) {
      walk(group, false, group == 255);
      if (group >= 2) walk(group, true, group == 255);
    }
    // Groups 0 and 1 wait for the final carry, so their forward levels come last. Group 1 then
    // ends the pass and looks 12 pairs on, although its row continues.
    for (int group = 0; group < 2; ++group) walk(group, true, group == 1);
    EXPECT_TRUE(squaring.of_pass1(true) == expected) << c.name;
  }
}

TEST(X87Prefetch, Pass2AsksForEveryRowAndRecordButTheFirst) {
  RecordedSquaring squaring("fft_x87_minus_98304_p10_l2_pf");
  std::map<std::ptrdiff_t, int> lines, reads;
  for (const auto [at, is_read] : squaring.of_pass2(x87::Pass2<10, Recorder>::first))
    ++(is_read ? reads : lines)[at];

  const x87::Geometry geometry;
  for (int row = 0; row < geometry.rows; ++row) {
    for (int column = 0; column < 1024; column += 2) {
      const std::ptrdiff_t at = row * geometry.row_pitch + x87::column_offset(column);
      // A place never asked for reads as 0 from the map, so this demands exactly one hint for each
      // line of the later rows and none for row 0.
      ASSERT_EQ(lines[at], row > 0) << "row " << row << ", column " << column;
      ASSERT_EQ(reads[at] > 0, column % 256 == 0 || (column == 1022 && row > 0)) << row << ", " << column;
    }
  }
  // The 64 outer entries of a record, once for each direction.
  const std::ptrdiff_t second_record = Recorder::place_of(fft_table_ptrs.pass2_block_tables) + 4352 / 16;
  // The entries fill 64 * 4 = 256 of the record's 272 pairs, and the read expected below is at the
  // first pair after them.
  for (int entry = 0; entry < 64; ++entry) EXPECT_EQ(lines[second_record + 4 * entry], 2) << entry;
  EXPECT_GT(reads[second_record + 256], 0);
}

}  // namespace
}  // namespace vok::test
