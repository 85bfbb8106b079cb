// Where the 3DNow scratch routines with rows of 16384 doubles touch and prefetch the next column group.
//
// One group of the inverse pass that runs its forward levels too, R rows, walks Ji (inverse) and Jf
// (forward):
//
//   inverse levels after the first     forward levels but the last
//   rows 0 .. Ji - 1, loop after loop  rows R - Jf .. R - 1
//   +-----------+------------+         +------------+------------+
//   | 0 .. 45   | 46 .. 141  |         | 116 .. 147 | 148 .. 191 |     (192-row minus member)
//   +-----------+------------+         +------------+------------+
//
//   last forward level, block q (rows 4q .. 4q + 3, q from 1 in the minus members, from 0 in the plus
//   ones), as it writes its line i: i even, line pair i / 2 of rows 4q, 4q + 1; i odd, of rows 4q + 2,
//   4q + 3
//
// Each walked row is touched, at the start of the loop iteration that prefetches it, and then gets every line
// pair of the next group, one expectation per line pair (two prefetchw each), after or between the
// butterflies of that iteration, never ahead of them. Which level's loop walks which rows, and after which
// butterfly iteration, is free: only each loop's rows, in order, are fixed. The two-row stream of the last
// forward level is fixed to its block and line.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch16k_3dn {

/// Rows first to last, both included.
struct Rows {
  int first, last;
};

/// A member's walks: the rows of its inverse and its forward loops.
struct Walks {
  const char* routine;
  bool minus;
  int rows, lines;
  std::vector<Rows> inverse, forward;  // the rows of each stream-carrying loop, in the order the loops run
  int stream_first;                    // the two-row stream covers rows stream_first to rows - 1
  int inverse_touch_loop, forward_touch_loop;  // rows in each loop of touches; 0 for single touches only
};

inline const std::vector<Walks>& walks() {
  static const std::vector<Walks> table = {
      {"fft_sse2_minus_655360_p12_l4_3dn", true, 40, 4, {{0, 19}}, {{20, 39}}, 4, 10, 5},
      {"fft_sse2_minus_786432_p12_l4_3dn", true, 48, 4, {{0, 23}}, {{24, 47}}, 4, 12, 6},
      {"fft_sse2_plus_786432_p12_l4_3dn",
       false,
       48,
       4,
       {{0, 11}, {12, 17}, {18, 25}},
       {{26, 29}, {30, 31}, {32, 35}, {36, 47}},
       0,
       0,
       0},
      {"fft_sse2_minus_917504_p12_l4_c1024_3dn", true, 56, 4, {{0, 27}}, {{28, 55}}, 4, 14, 7},
      {"fft_sse2_minus_917504_p12_l2_3dn", true, 56, 2, {{0, 27}}, {{28, 55}}, 4, 14, 7},
      {"fft_sse2_minus_1048576_p12_l4_c1024_3dn", true, 64, 4, {{0, 31}}, {{32, 63}}, 4, 16, 8},
      {"fft_sse2_minus_1048576_p12_l2_3dn", true, 64, 2, {{0, 31}}, {{32, 63}}, 4, 16, 8},
      {"fft_sse2_plus_1048576_p12_l2_3dn",
       false,
       64,
       2,
       {{0, 15}, {16, 23}, {24, 31}},
       {{32, 39}, {40, 47}, {48, 63}},
       0,
       0,
       0},
      {"fft_sse2_minus_1310720_p12_l2_3dn", true, 80, 2, {{0, 17}, {18, 41}}, {{40, 79}}, 4, 0, 10},
      {"fft_sse2_minus_1572864_p12_l2_3dn", true, 96, 2, {{0, 21}, {22, 45}}, {{44, 95}}, 4, 0, 13},
      {"fft_sse2_plus_1572864_p12_l2_3dn",
       false,
       96,
       2,
       {{0, 11}, {12, 23}, {24, 55}},
       {{56, 71}, {72, 75}, {76, 83}, {84, 95}},
       0,
       0,
       0},
      // Only the whole inverse walk is given: how its two loops share rows 0 to 61 is free.
      {"fft_sse2_minus_1835008_p12_l2_3dn", true, 112, 2, {{0, 61}}, {{56, 111}}, 4, 5, 14},
      {"fft_sse2_minus_2097152_p12_l2_3dn", true, 128, 2, {{0, 1}, {2, 31}, {32, 63}}, {{64, 127}}, 4, 4, 16},
      {"fft_sse2_plus_2097152_p12_l2_3dn",
       false,
       128,
       2,
       {{0, 15}, {16, 31}, {32, 63}},
       {{64, 95}, {96, 111}, {112, 127}},
       0,
       0,
       0},
      {"fft_sse2_minus_2621440_p12_l2_3dn",
       true,
       160,
       2,
       {{0, 37}, {38, 101}},
       {{60, 123}, {124, 159}},
       4,
       8,
       4},
      {"fft_sse2_minus_3145728_p12_l2_3dn",
       true,
       192,
       2,
       {{0, 45}, {46, 141}},
       {{116, 147}, {148, 191}},
       4,
       12,
       0},
      {"fft_sse2_plus_3145728_p12_3dn_unref",
       false,
       192,
       8,
       {{0, 23}, {24, 47}, {48, 71}, {72, 103}},
       {{104, 119}, {120, 127}, {128, 143}, {144, 167}, {168, 191}},
       0,
       0,
       0},
      {"fft_sse2_plus_3145728_p12_l2_3dn",
       false,
       192,
       2,
       {{0, 23}, {24, 47}, {48, 71}, {72, 103}},
       {{104, 119}, {120, 127}, {128, 143}, {144, 167}, {168, 191}},
       0,
       0,
       0},
      {"fft_sse2_minus_3670016_p12_l2_3dn",
       true,
       224,
       2,
       {{0, 1}, {2, 55}, {56, 167}},
       {{72, 167}, {168, 171}, {172, 223}},
       4,
       14,
       6},
      {"fft_sse2_minus_4194304_p12_l2_3dn",
       true,
       256,
       2,
       {{0, 1}, {2, 63}, {64, 191}},
       {{128, 191}, {192, 195}, {196, 255}},
       4,
       16,
       4},
      {"fft_sse2_plus_4194304_p12_l2_3dn",
       false,
       256,
       2,
       {{0, 31}, {32, 63}, {64, 95}, {96, 127}},
       {{128, 159}, {160, 191}, {192, 223}, {224, 255}},
       0,
       0,
       0},
      {"fft_sse2_minus_5242880_p12_l8_c1024_3dn",
       true,
       320,
       8,
       {{0, 38}, {39, 74}, {75, 170}},
       {{170, 281}, {282, 319}},
       4,
       0,
       7},
      {"fft_sse2_minus_5242880_p12_l2_3dn",
       true,
       320,
       2,
       {{0, 38}, {39, 74}, {75, 170}},
       {{170, 281}, {282, 319}},
       4,
       0,
       7},
      {"fft_sse2_minus_6291456_p12_l8_c1024_3dn",
       true,
       384,
       8,
       {{0, 46}, {47, 90}, {91, 186}},
       {{186, 249}, {250, 265}, {266, 297}, {298, 337}, {338, 383}},
       4,
       0,
       0},
      {"fft_sse2_minus_6291456_p12_l2_3dn",
       true,
       384,
       2,
       {{0, 46}, {47, 90}, {91, 186}},
       {{186, 249}, {250, 265}, {266, 297}, {298, 337}, {338, 383}},
       4,
       0,
       0},
      {"fft_sse2_plus_6291456_p12_l8_c1024_3dn",
       false,
       384,
       8,
       {{0, 47}, {48, 95}, {96, 143}, {144, 207}},
       {{208, 239}, {240, 255}, {256, 287}, {288, 335}, {336, 383}},
       0,
       0,
       0},
      {"fft_sse2_plus_6291456_p12_l2_3dn",
       false,
       384,
       2,
       {{0, 47}, {48, 95}, {96, 143}, {144, 207}},
       {{208, 239}, {240, 255}, {256, 287}, {288, 335}, {336, 383}},
       0,
       0,
       0},
      {"fft_sse2_minus_7340032_p12_l8_c1024_3dn",
       true,
       448,
       8,
       {{0, 1}, {2, 56}, {57, 64}, {65, 116}, {117, 276}},
       {{162, 289}, {290, 305}, {306, 337}, {338, 345}, {346, 393}, {394, 447}},
       4,
       5,
       0},
      {"fft_sse2_minus_7340032_p12_l2_3dn",
       true,
       448,
       2,
       {{0, 1}, {2, 56}, {57, 64}, {65, 116}, {117, 276}},
       {{162, 289}, {290, 305}, {306, 337}, {338, 345}, {346, 393}, {394, 447}},
       4,
       5,
       0},
      {"fft_sse2_minus_8388608_p12_l8_c1024_3dn",
       true,
       512,
       8,
       {{0, 0}, {1, 63}, {64, 67}, {68, 127}, {128, 255}},
       {{256, 319}, {320, 351}, {352, 383}, {384, 391}, {392, 447}, {448, 449}, {450, 511}},
       4,
       4,
       0},
      {"fft_sse2_minus_8388608_p12_l2_3dn",
       true,
       512,
       2,
       {{0, 0}, {1, 63}, {64, 67}, {68, 127}, {128, 255}},
       {{256, 319}, {320, 351}, {352, 383}, {384, 391}, {392, 447}, {448, 449}, {450, 511}},
       4,
       4,
       0},
      {"fft_sse2_plus_8388608_p12_l8_c1024_3dn",
       false,
       512,
       8,
       {{0, 63}, {64, 127}, {128, 191}, {192, 255}},
       {{256, 319}, {320, 383}, {384, 447}, {448, 511}},
       0,
       0,
       0},
      {"fft_sse2_plus_8388608_p12_l2_3dn",
       false,
       512,
       2,
       {{0, 63}, {64, 127}, {128, 191}, {192, 255}},
       {{256, 319}, {320, 383}, {384, 447}, {448, 511}},
       0,
       0,
       0},
  };
  return table;
}

inline std::vector<Member> members() {
  std::vector<Member> out;
  for (const Walks& w : walks()) out.push_back({w.routine, w.minus, w.rows, w.lines, true});
  return out;
}

inline const Walks& walks_of(const Member& member) {
  for (const Walks& w : walks())
    if (member.routine == w.routine) return w;
  throw std::invalid_argument("no 16K 3DNow member " + member.routine);
}

/// The number of the last forward level, which writes the rows, as the levels of each row count are
/// numbered: the radix-3 levels number it 5 also where their level 3 does nothing (48 and 96 rows), and the
/// radix-5 and radix-7 levels count their word and residue steps as one level.
constexpr int last_forward_level(int rows) {
  switch (rows) {
    case 40:
    case 56:
    case 64:
    case 80:
    case 112:
    case 128:
      return 4;
    case 48:
    case 96:
    case 160:
    case 192:
    case 224:
    case 256:
    case 320:
    case 384:
    case 448:
    case 512:
      return 5;
  }
  return 0;
}

inline std::vector<Expect> expected(const Member& member) {
  const Walks& w = walks_of(member);
  std::vector<Expect> out;
  const auto walk = [&](Pass pass, const std::vector<Rows>& loops, const char* note) {
    for (const Rows& rows : loops) {
      // Free: the level, block and step of a walked row; each loop's iteration first touches the rows whose
      // stream steps it makes, then makes them after or between its butterflies.
      out.push_back(
          {pass, kFree, kFree, kFree, Moment::start, Hint::touch, rows.first, rows.last + 1, 1, note});
      for (int pair = 0; pair < w.lines / 2; ++pair)
        out.push_back({pass, kFree, kFree, kFree, Moment::after_work, Hint::prefetch, rows.first,
                       rows.last + 1, 1, note});
    }
  };
  walk(Pass::inverse, w.inverse, "inverse walk, carried by the inverse levels after the first");
  walk(Pass::forward, w.forward, "forward walk, carried by the forward levels other than the last");
  // Where within its iteration the two-row stream issues its four prefetchw is free.
  for (int q = w.stream_first / 4; q < w.rows / 4; ++q) {
    for (int line = 0; line < w.lines; ++line) {
      const int first = 4 * q + 2 * (line % 2);
      out.push_back({Pass::forward, last_forward_level(w.rows), q, line, Moment::free, Hint::prefetch, first,
                     first + 2, 1, "two-row stream: iteration i takes its two rows' line pair i div 2"});
    }
  }
  return out;
}

}  // namespace vok::test::ahead::scratch16k_3dn
