/*
 * Builds the constant tables for the library's table entries and compares them with values worked
 * out separately, as Quad fractions of a turn or from the word layout functions. Constructing a
 * Tables object sets the global weight parameters and then fills its own zeroed block, and the
 * checks read the result through the global fft_table_ptrs. Those pointers describe the latest
 * build, so the object must outlive the reads and another must not be built in between. Twiddle
 * tests derive their expected angles by factoring the transform's polynomial, while the weight
 * test retraces how a word's index leads to its table slots.
 */
#include "fftcore/constant_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "fftcore/layout.h"
#include "fftcore/quad_judge.h"
#include "fftcore/setup_state.h"
#include "fftcore/table_entry.h"
#include "fftcore/weights.h"

namespace vok::test {
namespace {

/// The tables of one entry, in a block with some room to spare.
struct Tables : fft_table_shape {
  explicit Tables(const fft_table_entry& entry)
      : fft_table_shape{entry.isa == fft_isa::sse2, entry.sign == fft_sign::minus, entry.fft_len,
                        entry.pass2_log2,           std::uint32_t(entry.lines()),  entry.extra_bytes},
        block((entry.tables_bytes + entry.extra_bytes) / sizeof(Line) + 64) {
    fft_sse2 = sse2;
    fft_pass2_log2 = pass2_log2;
    fft_row_pad_bytes = 0;
    // The exponent yields words of 17 or 18 bits: length 48 gives 816 + 16 = 832 bits, so 16 words
    // have 18 bits and 32 have 17. The build below is not passed k or the exponent, so this call
    // has to come first.
    fft_setup_weights(false, 5, 17 * length + length / 3, minus ? -3 : 3, length);
    used = fft_build_constant_tables(*this, block.data());
  }

  struct alignas(128) Line {
    char bytes[128];
  };
  // Sized construction zeroes the lines, which lets expect_exact_fit notice a write past the end.
  std::vector<Line> block;
  std::size_t used;
};

template <class Check>
void for_each_entry(std::uint32_t min_length, std::uint32_t max_length, Check check) {
  for (const fft_table table :
       {fft_table_x87_minus, fft_table_x87_plus, fft_table_sse2_minus, fft_table_sse2_plus}) {
    for (const fft_table_entry& entry : table) {
      // After a failure the remaining entries are passed over, so the report stays with the first
      // bad table.
      if (entry.fft_len < min_length || entry.fft_len > max_length || testing::Test::HasFailure()) continue;
      SCOPED_TRACE(testing::Message() << (entry.isa == fft_isa::sse2 ? "SSE2" : "x87")
                                      << (entry.sign == fft_sign::minus ? " minus" : " plus") << " entry "
                                      << &entry - table.data() << " of length " << entry.fft_len);
      // The temporary lives until the check returns, which keeps the block behind fft_table_ptrs
      // allocated while it is read.
      check(Tables(entry), entry);
    }
  }
}

// Splits the two exact-fit tests without gap or overlap: 262144 belongs to the first, 262145 and
// up to the second.
constexpr std::uint32_t kLongestShortLength = 262144;

void expect_exact_fit(const Tables& tables, const fft_table_entry& entry) {
  // A mismatch returns here, so a wrong size cannot push the start of the scan below past the
  // block.
  ASSERT_EQ(tables.used, entry.tables_bytes + entry.extra_bytes);
  const auto* bytes = reinterpret_cast<const char*>(tables.block.data());
  EXPECT_TRUE(std::all_of(bytes + tables.used, bytes + tables.block.size() * 128, std::logical_not()));
}

TEST(ConstantTables, FillTheirBlockExactly) { for_each_entry(0, kLongestShortLength, expect_exact_fit); }

TEST(LongConstantTables, FillTheirBlockExactly) {
  for_each_entry(kLongestShortLength + 1, UINT32_MAX, expect_exact_fit);
}

// Twiddles. A complex unit is the remainder of the data modulo t^size - w; here w is given in turns.

/// The complex units of `size` values, in memory order, found by factoring t^doubles - 1 step by step; for
/// a plus transform, t^(doubles/2) - 1.
std::vector<Quad> unit_roots(std::uint32_t doubles, bool minus, std::uint32_t size) {
  // A root is the angle of w as a fraction of a full turn. Working with the odd part first leaves
  // only powers of two to halve: 80 points start as 5 units of 16.
  const std::uint32_t points = minus ? doubles : doubles / 2, odd = points >> std::countr_zero(points);
  std::vector<Quad> roots;
  // A minus transform is real, so conjugate units are kept once and the real unit i = 0 is left
  // out: odd part 5 gives 1/5 and 2/5, while plus gives 0 to 4/5. With odd part 1, minus starts
  // with no complex unit.
  for (std::uint32_t i = minus ? 1 : 0; i <= (minus ? odd / 2 : odd - 1); ++i) roots.push_back(Quad(i) / odd);
  // Each step halves the complex units. The real one, t^current - 1, sheds t^(current/2) + 1, which is a
  // complex unit of a quarter its size with w = i; it joins the others one step later.
  for (std::uint32_t current = points / odd; current > size; current /= 2) {
    std::vector<Quad> halves;
    if (minus && current < points / odd) halves.push_back(0.25);
    // The two square roots of w lie half a turn apart and stay adjacent, which is what keeps the
    // list in memory order. For minus, 32 doubles and size 4, the result is 1/4, 1/8, 5/8.
    for (const Quad root : roots) halves.insert(halves.end(), {root / 2, root / 2 + 0.5});
    roots = halves;
  }
  return roots;
}

/// Twiddle i of a list.
fft_twiddle twiddle_at(const double* list, bool sse2, std::size_t i, int lane) {
  // SSE2 stores two lanes per entry, first members before second ones: entry 3, lane 1 is list[13]
  // and list[15]. For x87 the lane is ignored and entry 3 is list[6] and list[7].
  if (sse2) return {list[4 * i + lane], list[4 * i + 2 + lane]};
  return {list[2 * i], list[2 * i + 1]};
}

// Checks the three twiddles of each unit, the first three powers of the fourth root of its w,
// hence the division of the angle by 4.
void expect_level(const double* table, bool sse2, bool paired, std::uint32_t doubles, bool minus) {
  const std::vector<Quad> roots = unit_roots(doubles, minus, 4);
  for (std::size_t unit = 0; unit < roots.size(); ++unit) {
    // In a paired list two neighbouring units share an entry, one per lane. A minus list starts at
    // lane 1, so unit 0 is in entry 0, lane 1 and unit 1 in entry 1, lane 0.
    const std::size_t entry = paired ? (unit + minus) / 2 : unit;
    for (int power = 1; power <= 3; ++power) {
      // Unpaired SSE2 entries are read in alternating lanes, as either lane must serve the same
      // unit.
      const int lane = (unit + (paired ? minus : power)) % 2;
      ASSERT_TRUE(
          is_twiddle_of(twiddle_at(table, sse2, 3 * entry + power - 1, lane), power * roots[unit] / 4))
          << "unit " << unit << " of " << doubles << " doubles";
    }
  }
}

TEST(ConstantTables, LevelsListTheRootsOfTheirUnitsInMemoryOrder) {
  for_each_entry(0, 65536, [](const Tables& t, const fft_table_entry& entry) {
    const std::uint32_t run = 1u << t.pass2_log2;
    // Each level divides the size by 4: from 1024 the lists for 1024, 256 and 64 are checked, and
    // 16 ends the loop.
    for (std::uint32_t level = 0, size = t.length / run; level < 5 && size > 16; ++level, size /= 4) {
      const bool paired = t.sse2 && !entry.two_pass() && level == 0;
      // These lists are compared with the units of twice the size: at size 64, with the 15 units
      // of 128 doubles instead of 7.
      const bool doubled = t.sse2 && t.minus && !paired && size > 32 && size <= 64;
      expect_level(fft_table_ptrs.pass1_level_tables[level], t.sse2, paired, doubled ? 2 * size : size,
                   t.minus);
    }
    if (!entry.two_pass()) return;
    // The shared list follows the plus pattern for both signs. The minus lists further down
    // include the units split off the real one.
    expect_level(fft_table_ptrs.pass2_shared_table, t.sse2, false, t.sse2 ? run / 2 : 2 * run, false);
    if (!t.minus) return;
    expect_level(fft_table_ptrs.pass2_level_tables[0], t.sse2, t.sse2, t.sse2 ? 4 * run : 2 * run, true);
    expect_level(fft_table_ptrs.pass2_level_tables[6], t.sse2, false, t.sse2 ? run : 2 * run, true);
  });
}

/// Checks the record of a row whose root is z, and returns its number of twiddles.
std::size_t expect_row_record(const double* record, const Tables& t, int lane, Quad z) {
  // A record holds coarse powers of z, in steps of sharing, and then fine ones below sharing. With
  // run 64 and sharing 4, 23z is the coarse 4z + 16z plus the fine 3z.
  const std::uint32_t run = 1u << t.pass2_log2, sharing = t.sse2 && run > 256 ? 8 : 4;
  std::size_t count = 0;
  const auto expect_entry = [&](Quad first, Quad step) {
    for (int i = 0; i < 4; ++i, ++count)
      EXPECT_TRUE(is_twiddle_of(twiddle_at(record, t.sse2, count, lane), first + i * step)) << count;
  };
  for (std::uint32_t i = 0; i < run / 4; i += sharing) expect_entry(i * z, run / 4 * z);
  // SSE2 repeats the fine part for four values of m in bit-reversed order, x87 has m = 1 alone.
  // Run 64 thus gives 16 + 64 = 80 twiddles for SSE2 and 16 + 16 = 32 for x87.
  for (const Quad m : t.sse2 ? std::vector{0, 2, 1, 3} : std::vector{1})
    for (std::uint32_t i = 0; i < sharing; ++i) expect_entry(i * z + (t.sse2 ? i % 4 * m / run : 0), m / 16);
  return count;
}

TEST(ConstantTables, RowRecordsHoldThePowersOfTheirRowsRoot) {
  for_each_entry(5120, 57344, [](const Tables& t, const fft_table_entry& entry) {
    if (!entry.two_pass()) return;
    const std::uint32_t run = 1u << t.pass2_log2, lanes = t.sse2 ? 2 : 1;
    std::vector<Quad> roots = unit_roots(t.length, t.minus, run);
    if (t.minus && t.sse2) roots.erase(roots.begin());  // shares row 0 with the real unit
    const double* record = fft_table_ptrs.pass2_block_tables;
    for (std::size_t i = 0; i < roots.size() && !HasFailure(); ++i) {
      // The root of a row is the run-th root of its w. For plus, 0.5 / length more per point adds
      // up to a quarter turn over the length / 2 complex points.
      const Quad z = roots[i] / run + (t.minus ? 0 : Quad(0.5) / t.length);
      const std::size_t twiddles = expect_row_record(record, t, i % lanes, z);
      // Two SSE2 rows share a record, one per lane, so the pointer moves only after the second: 80
      // twiddles take 320 doubles.
      if (i % lanes == lanes - 1) record += 2 * lanes * twiddles;
    }
    // The records must end exactly where the shared table begins, which also confirms the counted
    // record size.
    EXPECT_EQ(record, fft_table_ptrs.pass2_shared_table);
  });
}

TEST(ConstantTables, PremultipliersComeInTheOrderOfTheFirstButterflies) {
  const struct {
    const fft_table_entry& entry;
    int half_turn;
    // One pair of lanes per premultiplier, in units where half_turn is half a circle: 8 of 64 is
    // 1/16 turn. x87 cases fill and read lane 0 only.
    std::vector<std::array<int, 2>> angles;
  } cases[] = {
      {fft_table_x87_plus[0], 32, {{0}, {4}, {8}, {12}, {1}, {5}}},
      {fft_table_x87_plus[15], 24, {{0}, {4}, {8}, {1}, {5}}},
      {fft_table_sse2_plus[2],
       64,
       {{0, 1}, {8, 9}, {16, 17}, {24, 25}, {2, 3}, {10, 11}, {18, 19}, {26, 27}, {4, 5}}},
      {fft_table_sse2_plus[17], 96, {{0, 0}, {16, 16}, {32, 32}, {8, 8}, {24, 24}, {40, 40}, {2, 2}}},
  };
  for (const auto& [entry, half_turn, angles] : cases) {
    const Tables t(entry);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      for (int lane = 0; lane <= int{t.sse2}; ++lane) {
        EXPECT_TRUE(is_twiddle_of(twiddle_at(fft_table_ptrs.plus_premultiplier_table, t.sse2, i, lane),
                                  Quad(angles[i][lane]) / half_turn / 2))
            << "length " << t.length << ", premultiplier " << i;
      }
    }
  }
}

// Weights and classes, as a normaliser finds them from a word's place in the data.

struct Found {
  double scaled_inverse, weight;
  std::size_t class_position;
  int lane;
};

Found find_in_one_pass(const Tables& t, std::uint32_t j) {
  // A class byte covers two doubles in both layouts. Byte offset 40 is position 5: class byte 2,
  // lane 1, with weight entry 2 for SSE2 and 5 for x87.
  const std::uint32_t position = fft_word_offset(t.length, j) / 8, lane = position % 2;
  const auto [scaled_inverse, weight] =
      twiddle_at(fft_table_ptrs.weight_table, t.sse2, position >> t.sse2, lane);
  return {scaled_inverse, weight, position / 2, int(lane)};
}

Found find_in_two_pass(const Tables& t, std::uint32_t j) {
  const std::uint32_t columns = (1u << t.pass2_log2) >> t.sse2, slots = t.sse2 ? 4 : 1;
  const std::uint32_t rows = t.length / (2 * slots * columns),
                      width = t.sse2 ? t.group_lines : 2 * t.group_lines;
  const std::uint32_t offset = fft_word_offset(t.length, j), column = j % columns;
  // The divisor is the byte stride of a row, padding included: 256 SSE2 columns hold 16384 bytes
  // of data in a stride of 16640. It has no term for fft_row_pad_bytes, which Tables sets to zero.
  const std::uint32_t row = offset / (t.sse2 ? columns * 65 : columns * 65 / 4 + 64);
  const std::uint32_t slot = offset / 16 % slots, lane = offset / 8 % 2;

  // Class bytes run through all rows of one column group before the next group. With width 4, 8
  // rows and 4 slots, column 5, row 2, slot 1 is at ((1 * 8 + 2) * 4 + 1) * 4 + 1 = 165.
  const std::size_t position = ((column / width * rows + row) * width + column % width) * slots + slot;
  // A weight is the product of a column and a chain factor, which can come out twice too large:
  // 2^0.7 times 2^0.6 is 2^1.3 where 2^0.3 is wanted. The flag marks such words, and the inverse
  // is doubled to match.
  const double excess = fft_table_ptrs.word_class_bytes[position] & FFT_CLASS_HALVED0 << lane ? 2 : 1;
  const auto [column_inverse, column_weight] = twiddle_at(fft_table_ptrs.weight_table, t.sse2, column, lane);
  const auto [chain_inverse, chain_weight] = twiddle_at(fft_table_ptrs.twopass_norm_group_table, t.sse2,
                                                        t.sse2 ? 4 * row + slot : 2 * row + lane, lane);
  return {column_inverse * chain_inverse * excess, column_weight * chain_weight / excess, position,
          int(lane)};
}

TEST(ConstantTables, GiveEveryWordItsWeightAndSize) {
  for_each_entry(0, 131072, [](const Tables& t, const fft_table_entry& entry) {
    const auto find = entry.two_pass() ? find_in_two_pass : find_in_one_pass;
    for (std::uint32_t j = 0; j < t.length; ++j) {
      const Found found = find(t, j);
      const bool big = fft_table_ptrs.word_class_bytes[found.class_position] & FFT_CLASS_BIG0 << found.lane;
      ASSERT_EQ(17 + big, fft_word_start_bit(j + 1) - fft_word_start_bit(j)) << "word " << j;
      ASSERT_NEAR(found.weight / fft_word_weight(j), 1, 1e-15) << "word " << j;
      // The inverse also carries the factor 2k / length, with the k = 5 given to
      // fft_setup_weights.
      ASSERT_NEAR(found.scaled_inverse * found.weight * t.length, 2 * 5, 1e-14) << "word " << j;
    }
    if (!entry.two_pass()) return;
    EXPECT_EQ(fft_wrap_constants.fft_class_pos_word2, find(t, 2).class_position);
    EXPECT_EQ(fft_wrap_constants.fft_class_pos_word4, find(t, 4).class_position);
    // One carry per chain of columns: length 65536 with run 256 has 512 chains for SSE2, 256 for
    // x87. Each must start at the rounding bias for SSE2 and at zero for x87.
    const std::uint32_t chains = t.length >> (t.pass2_log2 - t.sse2);
    const double* carries = fft_table_ptrs.carry_array;
    EXPECT_EQ(std::count(carries, carries + chains, t.sse2 ? kDoubleRoundBias : 0), chains);
  });
}

}  // namespace
}  // namespace vok::test
