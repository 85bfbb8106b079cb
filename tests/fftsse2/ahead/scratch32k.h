// Where the 10M to 32M drivers (320 to 1024 rows, each of 32768 doubles) touch and
// prefetch the rows of the next column group in pass 1, as their look-ahead is designed, apart from the
// code: the rows of each level and, where the design fixes them, the span, class or residue and the moment.
//
// One group of a 320-row member whose next forward pass runs fused after its normalisation. The numbers are
// rows: each is touched (a read of the group in hand in that row), then prefetched (the next group's lines):
//
//   inverse   I1    I2              I3                I4 + I5, class r = 0..31
//             -     0 .. 38         39 .. 74          75 .. 170
//                   one in span g   four in span g    three in class r: touched as it starts,
//                   g = 1..39       g = 1..9          prefetched while it is worked
//   normalise
//   forward   F1 + F2 + F3, class r = 0..15     F4                F5, writes the destination rows
//             170 .. 281                        282 .. 319        prefetches only, rows 4 .. 319:
//             seven in class r                  two in span g     block b = 1..79, right after line j is
//                                               g = 1..19         written: rows 4b, 4b + 1 (j even) or
//                                                                 4b + 2, 4b + 3 (j odd)
//
// Span 0 of a level gets nothing, and neither do rows 0 to 3 of the last forward level when c < 0. The
// other lengths fix less: the rows of each level, and in a fused loop the rows of each class or residue; the
// places inside a level beyond that stay free. A level that steps over several rows in one class, residue or
// span touches them all as it starts and prefetches them in its course; the moment is that of the step, or
// of the block where the step is free. The plain members (no tail, no look-ahead) expect nothing.
#pragma once

#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch32k {

namespace detail {

using List = std::vector<Expect>;

/// Rows first to end - 1 stepped at one place: each touched (at `touched`), then prefetched in its course.
inline void step_rows(List& out, Pass pass, int level, int block, int step, Moment touched, int first,
                      int end, const char* note) {
  out.push_back({pass, level, block, step, touched, Hint::touch, first, end, 1, note});
  out.push_back({pass, level, block, step, Moment::free, Hint::prefetch, first, end, 1, note});
}

/// `per` rows in each span from span 1 on, in span order, from row `first`; gives the row after the last.
inline int per_span(List& out, Pass pass, int level, int spans, int per, int first, const char* note) {
  for (int g = 1; g < spans; ++g, first += per)
    // A single row has no burst, so only its touch before its prefetch is fixed.
    step_rows(out, pass, level, g, kFree, per > 1 ? Moment::start : Moment::free, first, first + per, note);
  return first;
}

/// `per` rows at each step s (a class, residue or r) of a loop over the rows (block 0), touched before its
/// work.
inline int per_step(List& out, Pass pass, int level, int steps, int per, int first, const char* note) {
  for (int s = 0; s < steps; ++s, first += per)
    step_rows(out, pass, level, 0, s, Moment::start, first, first + per, note);
  return first;
}

/// Rows `first` to `last` whose level alone is fixed (`level` may be kFree where only a run of levels is).
inline int in_level(List& out, Pass pass, int level, int first, int last, const char* note) {
  // Free: where among a level's loops its row steps fall, beyond the rows of the level.
  step_rows(out, pass, level, kFree, kFree, Moment::free, first, last + 1, note);
  return last + 1;
}

/// The last forward level: for each block b of four rows it writes, from `first_block` on, and each line j of
/// the group, two prefetches right after the line is written.
inline void last_level(List& out, int level, int rows, int lines, int first_block) {
  for (int b = first_block; b < rows / 4; ++b)
    for (int j = 0; j < lines; ++j) {
      const int row = 4 * b + 2 * (j % 2);
      out.push_back({Pass::forward, level, b, j, Moment::after_work, Hint::prefetch, row, row + 2, 1,
                     "prefetches only: rows 4b, 4b + 1 after an even line, 4b + 2, 4b + 3 after an odd one"});
    }
}

// The radix-5 lengths name the span or class of every row.

inline List rows320(int lines) {
  List out;
  int row = per_span(out, Pass::inverse, 2, 40, 1, 0, "one per span from span 1 on");
  row = per_span(out, Pass::inverse, 3, 10, 4, row, "four per span from span 1 on");
  per_step(out, Pass::inverse, 4, 32, 3, row, "I4 and I5 grouped: three per class r");
  row = per_step(out, Pass::forward, 1, 16, 7, 170,
                 "F1 to F3 grouped, begun afresh at row 170: seven per class r");
  per_span(out, Pass::forward, 4, 20, 2, row, "F4: two per span from span 1 on");
  last_level(out, 5, 320, lines, 1);
  return out;
}

inline List rows640(int lines) {
  List out;
  int row = per_span(out, Pass::inverse, 2, 80, 1, 0, "one per span from span 1 on");
  row = per_span(out, Pass::inverse, 3, 20, 4, row, "four per span from span 1 on");
  per_step(out, Pass::inverse, 4, 32, 6, row, "I4 to I6 grouped: six per class r");
  row = per_step(out, Pass::forward, 1, 64, 3, 337,
                 "F1 to F3 grouped, begun afresh at row 337: three per class r");
  row = per_span(out, Pass::forward, 4, 10, 8, row, "F4: eight per span from span 1 on");
  per_span(out, Pass::forward, 5, 40, 1, row, "F5: one per span from span 1 on");
  last_level(out, 6, 640, lines, 1);
  return out;
}

// The power-of-two and radix-3 lengths for c < 0 name the rows of each level, and in the grouped levels a
// burst for each residue of the row sets, in increasing residue.

inline List rows384(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 46, "I2: rows 0 to 46");
  row = in_level(out, Pass::inverse, 3, row, 90, "I3: 47 to 90");
  per_step(out, Pass::inverse, 4, 32, 3, row, "I4 with I5 as one: 3 rows at each residue");
  row = in_level(out, Pass::forward, 1, 186, 249, "F1: 186 to 249");
  row = in_level(out, Pass::forward, 2, row, 265, "F2: 250 to 265");
  row = in_level(out, Pass::forward, 3, row, 297, "F3: 266 to 297");
  row = in_level(out, Pass::forward, 4, row, 337, "F4: 298 to 337");
  in_level(out, Pass::forward, 5, row, 383, "F5: 338 to 383");
  last_level(out, 6, 384, lines, 1);
  return out;
}

inline List rows512(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 63, "I2: rows 0 to 63");
  row = in_level(out, Pass::inverse, 3, row, 127, "I3: 64 to 127");
  per_step(out, Pass::inverse, 4, 32, 4, row, "I4 with I5 as one: 4 rows at each residue");
  row = in_level(out, Pass::forward, 1, 256, 319, "F1: 256 to 319");
  row = in_level(out, Pass::forward, 2, row, 383, "F2: 320 to 383");
  row = in_level(out, Pass::forward, 3, row, 447, "F3: 384 to 447");
  in_level(out, Pass::forward, 4, row, 511, "F4: 448 to 511");
  last_level(out, 5, 512, lines, 1);
  return out;
}

inline List rows768(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 94, "I2: rows 0 to 94");
  row = in_level(out, Pass::inverse, 3, row, 186, "I3: 95 to 186");
  per_step(out, Pass::inverse, 4, 32, 7, row, "I4 to I6 as one: 7 rows at each residue");
  row = per_step(out, Pass::forward, 1, 64, 3, 394, "F1 to F4 as one: 3 rows at each residue");
  row = in_level(out, Pass::forward, 5, row, 673, "F5: 586 to 673");
  in_level(out, Pass::forward, 6, row, 767, "F6: 674 to 767");
  last_level(out, 7, 768, lines, 1);
  return out;
}

inline List rows1024(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 126, "I2: rows 0 to 126");
  row = in_level(out, Pass::inverse, 3, row, 250, "I3: 127 to 250");
  per_step(out, Pass::inverse, 4, 32, 9, row, "I4 to I6 as one: 9 rows at each residue");
  row = per_step(out, Pass::forward, 1, 64, 4, 522, "F1 to F3 as one: 4 rows at each residue");
  row = in_level(out, Pass::forward, 4, row, 897, "F4: 778 to 897");
  in_level(out, Pass::forward, 5, row, 1023, "F5: 898 to 1023");
  last_level(out, 6, 1024, lines, 1);
  return out;
}

// The radix-7 lengths give the walk's rows and the rows at each r of their fused loops (rows r mod 32
// inverse; r < 64 of the forward radix-7 step, or rows r mod 64 of the fused forward levels); the split of
// the other rows among the levels around them is not given.

inline List rows448(int lines) {
  List out;
  // Free: the inverse levels walk these rows from row 0; how I2 and I3 share them is left open.
  int row = in_level(out, Pass::inverse, kFree, 0, 116, "I2 and I3");
  per_step(out, Pass::inverse, 4, 32, 5, row, "I4 and I5 fused: the next 5 rows at the start of each r");
  row = per_step(out, Pass::forward, 1, 64, 2, 162,
                 "F1, the forward radix-7 step, from row 162: 2 rows each r");
  // Free: the forward levels before the last walk up to row 447; how they share the rows is left open.
  in_level(out, Pass::forward, kFree, row, 447, "F2 to F5");
  last_level(out, 6, 448, lines, 1);
  return out;
}

inline List rows896(int lines) {
  List out;
  // Free: the inverse levels walk these rows from row 0; how I2 and I3 share them is left open.
  int row = in_level(out, Pass::inverse, kFree, 0, 218, "I2 and I3");
  per_step(out, Pass::inverse, 4, 32, 7, row, "I4 to I6 fused: the next 7 rows at the start of each r");
  row = per_step(out, Pass::forward, 1, 64, 4, 426, "F1 to F4 fused, from row 426: the next 4 rows each r");
  // Free: the forward levels before the last walk up to row 895; how they share the rows is left open.
  in_level(out, Pass::forward, kFree, row, 895, "F5 and F6");
  last_level(out, 7, 896, lines, 1);
  return out;
}

// The routines for c >= 0 give the rows of every level, spread evenly over its loop, which fixes no span;
// their last forward level prefetches from row 0.

inline List plus384(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 47, "I2: rows 0 to 47");
  row = in_level(out, Pass::inverse, 3, row, 95, "I3: 48 to 95");
  row = in_level(out, Pass::inverse, 4, row, 143, "I4: 96 to 143");
  in_level(out, Pass::inverse, 5, row, 207, "I5, the inverse radix-3 step: 144 to 207");
  row = in_level(out, Pass::forward, 1, 208, 239, "F1: 208 to 239");
  row = in_level(out, Pass::forward, 2, row, 255, "F2: 240 to 255");
  row = in_level(out, Pass::forward, 3, row, 287, "F3: 256 to 287");
  row = in_level(out, Pass::forward, 4, row, 335, "F4: 288 to 335");
  in_level(out, Pass::forward, 5, row, 383, "F5: 336 to 383");
  last_level(out, 6, 384, lines, 0);
  return out;
}

inline List plus512(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 63, "I2: rows 0 to 63");
  row = in_level(out, Pass::inverse, 3, row, 127, "I3: 64 to 127");
  row = in_level(out, Pass::inverse, 4, row, 191, "I4: 128 to 191");
  in_level(out, Pass::inverse, 5, row, 255, "I5: 192 to 255");
  row = in_level(out, Pass::forward, 1, 256, 319, "F1: 256 to 319");
  row = in_level(out, Pass::forward, 2, row, 383, "F2: 320 to 383");
  row = in_level(out, Pass::forward, 3, row, 447, "F3: 384 to 447");
  in_level(out, Pass::forward, 4, row, 511, "F4: 448 to 511");
  last_level(out, 5, 512, lines, 0);
  return out;
}

inline List plus768(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 95, "I2: rows 0 to 95");
  row = in_level(out, Pass::inverse, 3, row, 191, "I3: 96 to 191");
  row = in_level(out, Pass::inverse, 4, row, 287, "I4: 192 to 287");
  row = in_level(out, Pass::inverse, 5, row, 335, "I5, inverse radix-2: 288 to 335");
  in_level(out, Pass::inverse, 6, row, 399, "I6, the inverse radix-3 step: 336 to 399");
  row = in_level(out, Pass::forward, 1, 400, 431, "F1: 400 to 431");
  row = in_level(out, Pass::forward, 2, row, 447, "F2: 432 to 447");
  row = in_level(out, Pass::forward, 3, row, 479, "F3: 448 to 479");
  row = in_level(out, Pass::forward, 4, row, 575, "F4: 480 to 575");
  row = in_level(out, Pass::forward, 5, row, 671, "F5: 576 to 671");
  in_level(out, Pass::forward, 6, row, 767, "F6: 672 to 767");
  last_level(out, 7, 768, lines, 0);
  return out;
}

inline List plus1024(int lines) {
  List out;
  int row = in_level(out, Pass::inverse, 2, 0, 127, "I2: rows 0 to 127");
  row = in_level(out, Pass::inverse, 3, row, 255, "I3: 128 to 255");
  row = in_level(out, Pass::inverse, 4, row, 319, "I4: 256 to 319");
  row = in_level(out, Pass::inverse, 5, row, 383, "I5: 320 to 383");
  in_level(out, Pass::inverse, 6, row, 511, "I6: 384 to 511");
  row = in_level(out, Pass::forward, 1, 512, 639, "F1: 512 to 639");
  row = in_level(out, Pass::forward, 2, row, 703, "F2: 640 to 703");
  row = in_level(out, Pass::forward, 3, row, 831, "F3: 704 to 831");
  row = in_level(out, Pass::forward, 4, row, 959, "F4: 832 to 959");
  in_level(out, Pass::forward, 5, row, 1023, "F5: 960 to 1023");
  last_level(out, 6, 1024, lines, 0);
  return out;
}

}  // namespace detail

/// Every member of the family, in table order; the plain members (rows without a tail) do not look ahead.
inline std::vector<Member> members() {
  return {
      {"fft_sse2_minus_10485760_p13_l8_c1024", true, 320, 8, true},
      {"fft_sse2_minus_10485760_p13_l2", true, 320, 2, true},
      {"fft_sse2_minus_12582912_p13_l8_c2048", true, 384, 8, true},
      {"fft_sse2_minus_12582912_p13_l4_c1024", true, 384, 4, true},
      {"fft_sse2_minus_12582912_p13_l2", true, 384, 2, true},
      {"fft_sse2_plus_12582912_p13_l4_c1024", false, 384, 4, true},
      {"fft_sse2_plus_12582912_p13_l2", false, 384, 2, true},
      {"fft_sse2_minus_14680064_p13_l8_c2048", true, 448, 8, true},
      {"fft_sse2_minus_14680064_p13_l4_c1024", true, 448, 4, true},
      {"fft_sse2_minus_14680064_p13_l2", true, 448, 2, true},
      {"fft_sse2_minus_16777216_p13_l8_c2048", true, 512, 8, true},
      {"fft_sse2_minus_16777216_p13_l4_c1024", true, 512, 4, true},
      {"fft_sse2_minus_16777216_p13_l2", true, 512, 2, true},
      {"fft_sse2_plus_16777216_p13_l4_c1024", false, 512, 4, true},
      {"fft_sse2_plus_16777216_p13_l2", false, 512, 2, true},
      {"fft_sse2_minus_20971520_p13_l4_c1024", true, 640, 4, true},
      {"fft_sse2_minus_20971520_p13_l2", true, 640, 2, true},
      {"fft_sse2_minus_25165824_p13_l4_c2048", true, 768, 4, true},
      {"fft_sse2_minus_25165824_p13_l2_c1024", true, 768, 2, true},
      {"fft_sse2_minus_25165824_p13_l2", true, 768, 2, false},
      {"fft_sse2_plus_25165824_p13_l4_c2048", false, 768, 4, true},
      {"fft_sse2_plus_25165824_p13_l2_c1024", false, 768, 2, true},
      {"fft_sse2_plus_25165824_p13_l2", false, 768, 2, false},
      {"fft_sse2_minus_29360128_p13_l4_c2048", true, 896, 4, true},
      {"fft_sse2_minus_29360128_p13_l2_c1024", true, 896, 2, true},
      {"fft_sse2_minus_29360128_p13_l2", true, 896, 2, false},
      {"fft_sse2_minus_33554432_p13_l4_c2048", true, 1024, 4, true},
      {"fft_sse2_minus_33554432_p13_l2_c1024", true, 1024, 2, true},
      {"fft_sse2_minus_33554432_p13_l2", true, 1024, 2, false},
      {"fft_sse2_plus_33554432_p13_l4_c2048", false, 1024, 4, true},
      {"fft_sse2_plus_33554432_p13_l2_c1024", false, 1024, 2, true},
      {"fft_sse2_plus_33554432_p13_l2", false, 1024, 2, false},
  };
}

/// Every touch and prefetch of one group's inverse pass 1 and its next forward pass 1, in the order in which
/// the walk reaches the rows; nothing for a member without look-ahead.
inline std::vector<Expect> expected(const Member& member) {
  if (!member.looks_ahead) return {};
  const int lines = member.lines;
  if (!member.minus) switch (member.rows) {
      case 384:
        return detail::plus384(lines);
      case 512:
        return detail::plus512(lines);
      case 768:
        return detail::plus768(lines);
      case 1024:
        return detail::plus1024(lines);
      default:
        return {};
    }
  switch (member.rows) {
    case 320:
      return detail::rows320(lines);
    case 384:
      return detail::rows384(lines);
    case 448:
      return detail::rows448(lines);
    case 512:
      return detail::rows512(lines);
    case 640:
      return detail::rows640(lines);
    case 768:
      return detail::rows768(lines);
    case 896:
      return detail::rows896(lines);
    case 1024:
      return detail::rows1024(lines);
    default:
      return {};
  }
}

}  // namespace vok::test::ahead::scratch32k
