#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "fftx87/pass2.h"
#include "fftx87/two_pass_frame.h"
#include "support/fft_checks.h"

namespace vok::test {
namespace {

/// The bytes that a squaring leaves half transformed, where no rounding hides a difference.
std::string bytes_after_squaring(const fft_table_entry& entry) {
  const FftSetup setup(entry);
  const fft_number x = fft_alloc_number();
  fft_from_bigint(*to_bigint(Random().below(setup.modulus())), x);
  fft_norm_variant = FFT_NORM_ERRCHK;
  fft_post_fft_flag = 1;
  fft_square(x);
  fft_forward(x, x);
  return std::string(reinterpret_cast<const char*>(x), fft_header(x).data_bytes) +
         testing::PrintToString(fft_max_roundoff);
}

TEST(X87Prefetch, ATwinEqualsItsPlainRoutineBitForBit) {
  for (const std::string name :
       {"fft_x87_minus_40960_p8_l4", "fft_x87_plus_98304_p10_l2", "fft_x87_minus_163840_p10_l2"})
    EXPECT_TRUE(bytes_after_squaring(entry_named(name)) == bytes_after_squaring(entry_named(name + "_pf")))
        << name;
}

struct Recorder {
  static void line(const void* address) { lines.insert(address); }
  static void page(const void* address) { pages.insert(address); }
  static inline std::set<const void*> lines, pages;
};

/// How many lines of x, from this row and column on, were never asked for.
int lines_missed(fft_number x, int first_row, int first_column) {
  const x87::Geometry geometry;
  int missed = 0;
  for (int row = first_row; row < geometry.rows; ++row)
    for (int column = first_column; column < geometry.groups() * geometry.group_width; column += 2)
      missed += !Recorder::lines.contains(geometry.row(x, row) + x87::column_offset(column));
  return missed;
}

TEST(X87Prefetch, EachPassAsksForAllButItsFirstGroupOrRow) {
  const FftSetup setup(entry_named("fft_x87_minus_163840_p10_l2_pf"));
  const fft_number x = fft_dest = setup.make(3);
  fft_normalise_routine = fft_norm_routines[0];
  x87::TwoPassShape shape = x87::two_pass_shape(x87::minus, 163840, 10, false);

  fft_post_fft_flag = 1;
  for (const char* course : {"from words", "from a finished pass 1"}) {
    Recorder::lines.clear();
    x87::TwoPassFrame<Recorder>(shape, FFT_OP_SQUARE).run();
    EXPECT_EQ(lines_missed(x, 0, x87::Geometry{}.group_width), 0) << course;
  }

  Recorder::lines.clear();
  fft_post_fft_flag = 0;
  shape.pass2 = x87::Pass2<10, Recorder>::first;
  x87::run_two_pass(shape, FFT_OP_SQUARE);
  EXPECT_EQ(lines_missed(x, 1, 0), 0);
  EXPECT_TRUE(Recorder::pages.contains(x87::Geometry{}.row(x, 1)));
  EXPECT_TRUE(setup.holds(x, 3 * 3 * 9 * 81, "three squarings"));
}

}  // namespace
}  // namespace vok::test
