// Where one column group's pass 1 touches and prefetches the rows of the number in the scratch routines with
// rows of 8192 doubles, written as formulas of the rows from the look-ahead design of their levels, apart
// from the code.
//
// One group of the minus driver with 96 rows: its inverse part touches and prefetches a first run of rows,
// its forward part a last run, and the last forward level prefetches every row from row 4 up once more,
// block b while it writes rows 4b to 4b + 3.
//
//   row          0   4              22                    44  46                                    96
//   inverse      |  inverse 4       |  classes 0 to 7 ........|                 3 rows a class, from 22
//   forward                                               |  classes 0 to 3 ........................|
//                                                                             13 rows a class, from 44
//   last level       |  blocks b = 1 to 23, rows 4b to 4b + 3 ......................................|
//
// A place is named in the levels' own terms:
// - level: the level as the family numbers it (inverse 4, forward 7); where a body's levels are not numbered,
//   they are counted in their order from 1 (inverse 1 is the level that reads the number, forward 1 the
//   first level of the forward pass). A residue sweep or class that runs several levels for one line pair
//   before the next gives its first level's number.
// - block: the class γ, the residue sweep, or the block b or j of the level, as the levels number them.
// - step: s of the inverse node (j, s), r of the node or row set (b, r), or the line pair q where piece q of
//   a row (its 128 bytes at the look-ahead offset + 128q) is prefetched while line pair q is worked on.
// - when: relative to the innermost place given: the step where there is one, else the block.
// A prefetch stands for every piece of the row issued at that place: all L/2 pieces, or at a line-pair step
// that pair's piece.
#pragma once

#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch8k {

inline std::vector<Member> members() {
  return {
      {"fft_sse2_minus_655360_p11_l8_c256", true, 80, 8, true},
      {"fft_sse2_minus_655360_p11_l2", true, 80, 2, true},
      {"fft_sse2_minus_786432_p11_l8_c257", true, 96, 8, true},
      {"fft_sse2_minus_786432_p11_l4_c256", true, 96, 4, true},
      {"fft_sse2_plus_786432_p11_l8_c512", false, 96, 8, true},
      {"fft_sse2_plus_786432_p11_l4_c256", false, 96, 4, true},
      {"fft_sse2_plus_786432_p11_l2", false, 96, 2, false},
      {"fft_sse2_minus_917504_p11_l8_c257", true, 112, 8, true},
      {"fft_sse2_minus_917504_p11_l4_c256", true, 112, 4, true},
      {"fft_sse2_minus_917504_p11_l2", true, 112, 2, false},
      {"fft_sse2_minus_1048576_p11_l8_c512", true, 128, 8, true},
      {"fft_sse2_minus_1048576_p11_l4_c256", true, 128, 4, true},
      {"fft_sse2_minus_1048576_p11_l2", true, 128, 2, false},
      {"fft_sse2_plus_1048576_p11_l8_c512", false, 128, 8, true},
      {"fft_sse2_plus_1048576_p11_l4_c256", false, 128, 4, true},
      {"fft_sse2_plus_1048576_p11_l2", false, 128, 2, false},
      {"fft_sse2_minus_1310720_p11_l4_c256", true, 160, 4, true},
      {"fft_sse2_minus_1310720_p11_l2", true, 160, 2, false},
      {"fft_sse2_minus_1572864_p11_l2_c256", true, 192, 2, true},
      {"fft_sse2_minus_1572864_p11_l2", true, 192, 2, false},
      {"fft_sse2_plus_1572864_p11_l2_c256", false, 192, 2, true},
      {"fft_sse2_plus_1572864_p11_l2", false, 192, 2, false},
      {"fft_sse2_minus_1835008_p11_l2_c256", true, 224, 2, true},
      {"fft_sse2_minus_1835008_p11_l2", true, 224, 2, false},
      {"fft_sse2_minus_2097152_p11_l2", true, 256, 2, false},
      {"fft_sse2_plus_2097152_p11_l2", false, 256, 2, false},
  };
}

namespace detail {

constexpr Pass I = Pass::inverse;
constexpr Pass F = Pass::forward;

/// The expectations of one group, added run by run.
struct Group {
  std::vector<Expect> all;

  void touch(Pass pass, int level, int block, int step, Moment when, int first, int end, const char* note) {
    all.push_back({pass, level, block, step, when, Hint::touch, first, end, 1, note});
  }
  void prefetch(Pass pass, int level, int block, int step, Moment when, int first, int end,
                const char* note) {
    all.push_back({pass, level, block, step, when, Hint::prefetch, first, end, 1, note});
  }
  /// A touch, then the prefetch, of the same rows at the same place.
  void both(Pass pass, int level, int block, int step, Moment when, int first, int end, const char* note) {
    touch(pass, level, block, step, when, first, end, note);
    prefetch(pass, level, block, step, when, first, end, note);
  }
  /// The last forward level: rows 4b to 4b + 3 while it writes block b.
  void last_level(int level, int first_block, int rows, const char* note) {
    for (int b = first_block; b < rows / 4; ++b)
      prefetch(F, level, b, kFree, Moment::free, 4 * b, 4 * b + 4, note);
  }
  /// A run of rows that a level covers in order, spread over its work.
  void run(Pass pass, int level, int first, int end) {
    // How a level interleaves its run with its butterflies is free, so long as the run is covered in order.
    both(pass, level, kFree, kFree, Moment::free, first, end, "the level's run of rows, in order");
  }
};

// Power-of-two minus body of 128 rows: inverse 1 pair level, 2 radix 4 at distance 2, 3 at distance 8,
// 4 real merge; forward 1 real split, 2 radix 4 at distance 16, 3 at distance 4, 4 last level.
// The placement inside the level loops is free, so long as the rows are covered during the stated levels.
inline std::vector<Expect> minus_128(int pairs) {
  Group g;
  g.both(I, 2, kFree, kFree, Moment::free, 0, 32,
         "radix 4 at distance 2 touches, then prefetches rows 0 to 31");
  for (int r0 = 0; r0 < 8; ++r0) {
    const char* note = "residue sweep r0 (levels 3 and 4 fused) first touches its rows, then prefetches them";
    g.touch(I, 3, r0, kFree, Moment::start, 32 + 4 * r0, 36 + 4 * r0, note);
    g.prefetch(I, 3, r0, kFree, Moment::free, 32 + 4 * r0, 36 + 4 * r0, note);
  }
  for (int r0 = 0; r0 < 4; ++r0) {
    const char* note =
        "residue sweep r0 (levels 1 to 3 fused) first touches its rows, then prefetches them, piece q "
        "while it works on line pair q";
    g.touch(F, 1, r0, kFree, Moment::start, 64 + 16 * r0, 80 + 16 * r0, note);
    for (int q = 0; q < pairs; ++q) g.prefetch(F, 1, r0, q, Moment::free, 64 + 16 * r0, 80 + 16 * r0, note);
  }
  g.last_level(4, 1, 128, "the last level prefetches rows 4b to 4b + 3 while it computes block b (b >= 1)");
  return g.all;
}

// Power-of-two plus body of 128 rows: inverse 1 pair level, 2 and 3 radix 4 at distance 2 and 8,
// 4 premultiplier level; forward 1 premultiplier level, 2 and 3 radix 4 at distance 16 and 4, 4 last level.
inline std::vector<Expect> plus_128() {
  Group g;
  g.run(I, 2, 0, 16);
  g.run(I, 3, 16, 32);
  g.run(I, 4, 32, 64);
  g.run(F, 1, 64, 96);
  g.run(F, 2, 96, 112);
  g.run(F, 3, 112, 128);
  g.last_level(4, 0, 128, "each line pair that the last level writes, requested again in the next group");
  return g.all;
}

// Radix-3 minus body, levels numbered as in its level plans. Prefetches go piece q with line pair q.
inline void minus_96_inverse(Group& g, int pairs) {
  for (int j = 1; j <= 11; ++j)
    for (int s = 0; s < 2; ++s) {
      const int row = 2 * (j - 1) + s;
      const char* note = "row 2(j - 1) + s before node (j, s), piece q with its line pair q";
      g.touch(I, 4, j, s, Moment::start, row, row + 1, note);
      g.all.push_back({I, 4, j, s, Moment::start, Hint::prefetch, row, row + 1, 1, note, kWithOwnPair});
    }
  for (int c = 0; c < 8; ++c) {
    g.touch(I, 5, c, kFree, Moment::start, 22 + 3 * c, 25 + 3 * c, "at the start of class c (its inverse 5)");
    for (int q = 0; q < pairs; ++q) {
      g.prefetch(I, 6, c, q, Moment::free, 22 + 3 * c, 24 + 3 * c, "piece q in class c's inverse 6");
      g.prefetch(I, 7, c, q, Moment::free, 24 + 3 * c, 25 + 3 * c, "piece q in class c's inverse 7");
    }
  }
}

inline void minus_96_forward(Group& g, int pairs) {
  for (int c = 0; c < 4; ++c) {
    const int base = 44 + 13 * c;
    g.touch(F, 1, c, kFree, Moment::start, base, base + 13, "at the start of class c (its forward 1)");
    for (int q = 0; q < pairs; ++q) {
      g.prefetch(F, 1, c, q, Moment::free, base, base + 4, "piece q in class c's forward 1");
      g.prefetch(F, 3, c, q, Moment::free, base + 4, base + 8, "piece q in class c's forward 3");
      g.prefetch(F, 5, c, q, Moment::free, base + 8, base + 13, "piece q in class c's forward 5");
    }
  }
  for (int b = 1; b < 24; ++b)
    for (int q = 0; q < pairs; ++q)
      g.prefetch(F, 7, b, q, Moment::free, 4 * b, 4 * b + 4, "piece q of rows 4b to 4b + 3 in forward 7");
}

inline void minus_192_inverse(Group& g) {
  for (int j = 1; j <= 23; ++j)
    for (int s = 0; s < 2; ++s)
      g.both(I, 4, j, s, Moment::start, 2 * (j - 1) + s, 2 * (j - 1) + s + 1,
             "row 2(j - 1) + s before node (j, s)");
  for (int c = 0; c < 8; ++c) {
    const int base = 46 + 12 * c;
    g.touch(I, 5, c, kFree, Moment::start, base, base + 12, "at the start of class c (its inverse 5)");
    g.prefetch(I, 8, c, 0, Moment::free, base, base + 4, "in class c's inverse 8");
    g.prefetch(I, 9, c, 0, Moment::free, base + 4, base + 12, "in class c's inverse 9");
  }
}

inline void minus_192_forward(Group& g) {
  for (int c = 0; c < 16; ++c) {
    g.touch(F, 1, c, kFree, Moment::start, 116 + 2 * c, 118 + 2 * c,
            "at the start of class c (its forward 1)");
    g.prefetch(F, 3, c, 0, Moment::free, 116 + 2 * c, 118 + 2 * c, "in class c's forward 3");
  }
  for (int b = 1; b <= 11; ++b)
    for (int r = 0; r < 4; ++r) {
      const int row = 148 + 4 * (b - 1) + r;
      g.both(F, 7, b, r, Moment::start, row, row + 1, "row 148 + 4(b - 1) + r before node (b, r)");
    }
  for (int b = 1; b < 48; ++b)
    g.prefetch(F, 9, b, 0, Moment::free, 4 * b, 4 * b + 4, "rows 4b to 4b + 3 in forward 9");
}

inline std::vector<Expect> minus_radix3(int rows, int lines) {
  Group g;
  if (rows == 96) {
    minus_96_inverse(g, lines / 2);
    minus_96_forward(g, lines / 2);
  } else {
    minus_192_inverse(g);
    minus_192_forward(g);
  }
  return g.all;
}

// Radix-3 plus body: its levels counted in the order of its level plan (inverse 1 the gather level,
// forward 1 the premultiplier level, the last the scatter level).
inline std::vector<Expect> plus_radix3(int rows) {
  Group g;
  const char* scatter = "each line pair that the scatter writes, requested again in the next group";
  if (rows == 96) {
    g.run(I, 2, 0, 12);
    g.run(I, 3, 12, 24);
    g.run(I, 4, 24, 56);
    g.run(F, 1, 56, 72);
    g.run(F, 2, 72, 84);
    g.run(F, 3, 84, 96);
    g.last_level(4, 0, 96, scatter);
  } else {
    g.run(I, 2, 0, 24);
    g.run(I, 3, 24, 48);
    g.run(I, 4, 48, 72);
    g.run(I, 5, 72, 104);
    g.run(F, 1, 104, 120);
    g.run(F, 2, 120, 144);
    g.run(F, 3, 144, 168);
    g.run(F, 4, 168, 192);
    g.last_level(5, 0, 192, scatter);
  }
  return g.all;
}

// Radix-5 minus body (m = w/5), levels numbered as in its level plans. Inside the level loops the placement
// is free, so long as every row gets its touch and prefetches during the stated part, touch first.
inline std::vector<Expect> minus_radix5(int rows) {
  Group g;
  const int blocks = rows / 8;               // inverse 4 runs blocks 1 up of 8 rows, two row sets each
  const int early = 2 * (blocks - 1);        // rows of inverse 4: one per row set
  const int per_sweep = rows == 80 ? 3 : 8;  // the residue sweeps share the rest of the inverse run
  for (int j = 1; j < blocks; ++j)
    for (int s = 0; s < 2; ++s)
      g.both(I, 4, j, s, Moment::free, 2 * (j - 1) + s, 2 * (j - 1) + s + 1,
             "one row per row set of inverse 4");
  for (int s = 0; s < 8; ++s) {
    const int first = early + per_sweep * s;
    const char* note = "touched at the start of residue sweep s (inverse 5 on, fused), prefetched within it";
    g.touch(I, 5, s, kFree, Moment::start, first, first + per_sweep, note);
    g.prefetch(I, 5, s, kFree, Moment::free, first, first + per_sweep, note);
  }
  const int sweeps = rows == 80 ? 4 : 16;
  const int per_forward = rows == 80 ? 10 : 4;
  const int forward_first = rows == 80 ? 40 : 60;
  for (int c = 0; c < sweeps; ++c) {
    const int first = forward_first + per_forward * c;
    const char* note =
        "touched at the start of residue sweep c (forward 1 to 5, fused), prefetched within it";
    g.touch(F, 1, c, kFree, Moment::start, first, first + per_forward, note);
    g.prefetch(F, 1, c, kFree, Moment::free, first, first + per_forward, note);
  }
  if (rows == 160) {
    for (int b = 1; b <= 9; ++b)
      for (int r = 0; r < 4; ++r) {
        const int row = 124 + 4 * (b - 1) + r;
        g.touch(F, 7, b, r, Moment::start, row, row + 1,
                "forward 7: row set (b, r) touches a row as it begins");
        g.prefetch(F, 7, b, r, Moment::free, row, row + 1, "prefetched first within the same row set");
      }
  }
  g.last_level(rows == 80 ? 7 : 9, 1, rows, "the last level prefetches once more every row from row 4 up");
  return g.all;
}

// Radix-7 minus body, levels numbered as in its level plans. The placement inside the level loops is free,
// so long as the rows are touched and prefetched during the stated levels.
inline std::vector<Expect> minus_radix7(int rows) {
  Group g;
  const bool narrow = rows == 112;
  const char* early = "inverse 3 and 4 (block 0, then blocks 1 up of one level), one row after the other";
  g.both(I, 3, kFree, kFree, Moment::free, 0, narrow ? 26 : 56, early);
  const int per_sweep = narrow ? 5 : 14;
  for (int p = 0; p < 8; ++p) {
    const int first = (narrow ? 22 : 56) + per_sweep * p;
    g.both(I, 5, p, kFree, Moment::free, first, first + per_sweep,
           "during residue sweep p (inverse 5 on, fused)");
  }
  const int sweeps = narrow ? 4 : 16;
  const int per_forward = narrow ? 14 : 6;
  for (int c = 0; c < sweeps; ++c) {
    const int first = (narrow ? 56 : 72) + per_forward * c;
    g.both(F, 1, c, kFree, Moment::free, first, first + per_forward,
           "during residue sweep c (forward 1 on, fused)");
  }
  if (!narrow)
    g.both(F, 7, kFree, kFree, Moment::free, 168, 224,
           "forward 7 and 8 (one level), one row after the other");
  g.last_level(narrow ? 8 : 10, 1, rows, "rows 4b to 4b + 3 while the last level computes block b (b >= 1)");
  return g.all;
}

}  // namespace detail

/// Every touch and prefetch of one group's inverse and forward pass 1 that the levels place.
inline std::vector<Expect> expected(const Member& member) {
  if (!member.looks_ahead) return {};
  switch (member.rows) {
    case 80:
    case 160:
      return detail::minus_radix5(member.rows);
    case 96:
    case 192:
      return member.minus ? detail::minus_radix3(member.rows, member.lines)
                          : detail::plus_radix3(member.rows);
    case 112:
    case 224:
      return detail::minus_radix7(member.rows);
    case 128:
      return member.minus ? detail::minus_128(member.lines / 2) : detail::plus_128();
  }
  return {};
}

}  // namespace vok::test::ahead::scratch8k
