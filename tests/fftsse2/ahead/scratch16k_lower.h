// Where the scratch members with 16K-double rows up to 3.5M (prefetcht1) look ahead to the next column
// group: which rows each level of one group's pass 1 touches and prefetches, as the look-ahead of each row
// count is designed, worked out apart from the code.
//
// One group of a member with w rows (here w = 96, minus, as an example):
//
//   inverse   pair level   radix 4 at d 2 (blocks 1..11)   classes γ = 0..7 (inverse 5 to 7 together)
//             nothing      rows 0 .. 21, one per node       rows 22+3γ .. 24+3γ touched at the class's start,
//                          (row 2(j−1)+s at node (j, s))    22+3γ, 23+3γ prefetched in inverse 6, 24+3γ in 7
//   forward   classes γ = 0..3 (forward 1 to 5 together)             last level, blocks b = 1..23
//             rows 44+13γ .. 56+13γ touched at the class's start,   rows 4b .. 4b+3 prefetched while
//             prefetched in forward 1, 3 and 5                       block b is written (block 0: none)
//
// The members of 192 and 224 rows have their own lists, step by step; the others take the levels and the
// look-ahead of the 8K-row member of their row count, or a design of their own where the row count exists
// only with 16K rows.
//
// Conventions. Levels are numbered from 1 in the order the pass runs them. Where levels run together per
// residue class, a touch that belongs to the whole class has the first level's number and the class as its
// block; a prefetch that comes in one of those levels, or after a unit of one, has that level's number, the
// class as its block and, where the unit is named, the unit's index (its r, or its step number) as its
// step. Where a level runs as a loop of steps without classes (R = 0..31 of two levels together, the quads
// of the last level), the block is 0 and the step is the loop index. A share of
// a level cut into equal steps has the block that holds it and its index within that block. Moment::start
// is before the step's first butterfly; Moment::after_work is after (some of) the step's work, at the point
// the note names, never before its first butterfly; Moment::free is anywhere in the step, touch before
// prefetch. One Expect stands for all the row's 128-byte blocks (one per line pair).
#pragma once

#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch16k_lower {

namespace detail {

class Sink : public ExpectList {
 public:
  /// A touch and the prefetches of the same rows at one place, the touch first.
  void both(Pass pass, int level, int block, int step, Moment when, int first, int end, const char* note) {
    touch(pass, level, block, step, when, first, end, note);
    prefetch(pass, level, block, step, Moment::free, first, end, note);
  }
};

constexpr Pass I = Pass::inverse;
constexpr Pass F = Pass::forward;

/// The last forward level writes the rows four at a time and prefetches each block's rows while it
/// writes them: the first two after the first line of each line pair, the last two after the second.
inline void last_level(Sink& out, int level, int rows, bool minus) {
  for (int b = minus ? 1 : 0; b < rows / 4; ++b)
    out.prefetch(F, level, b, kFree, Moment::free, 4 * b, 4 * b + 4,
                 minus ? "rows 4b .. 4b+3 while block b (b >= 1) is written"
                       : "every row, for each 128 bytes written, the same 128 bytes of the next group");
}

// Minus, w = 64 or 128: residue sweeps in both passes, the level at distance 2 one row after the other.
// Where a row falls inside its levels is free, as long as it is touched and prefetched during them; the
// sweep that holds it is named.
inline void power_of_two_minus(Sink& out, int w) {
  if (w == 64) {
    for (int r0 = 0; r0 < 2; ++r0) {
      out.touch(I, 2, r0, kFree, Moment::start, 16 * r0, 16 * r0 + 16,
                "levels 2 to 4 together per residue r0: first touches rows 16r0 .. 16r0+15");
      out.prefetch(I, 2, r0, kFree, Moment::free, 16 * r0, 16 * r0 + 16, "then prefetches them in the sweep");
    }
  } else {
    out.both(I, 2, kFree, kFree, Moment::free, 0, 32,
             "radix 4 at d 2 touches and prefetches rows 0 .. 31 one after the other");
    for (int r0 = 0; r0 < 8; ++r0) {
      out.touch(I, 3, r0, kFree, Moment::start, 32 + 4 * r0, 36 + 4 * r0,
                "levels 3 and 4 together per residue r0: first touches rows 32+4r0 .. 35+4r0");
      out.prefetch(I, 3, r0, kFree, Moment::free, 32 + 4 * r0, 36 + 4 * r0,
                   "then prefetches them in the sweep");
    }
  }
  const int per = w / 8;  // rows per forward sweep: 8 of 32 .. 63, 16 of 64 .. 127
  for (int r0 = 0; r0 < 4; ++r0) {
    out.touch(F, 1, r0, kFree, Moment::start, w / 2 + per * r0, w / 2 + per * (r0 + 1),
              "levels 1 to 3 together per residue r0: first touches its rows");
    out.prefetch(F, 1, r0, kFree, Moment::free, w / 2 + per * r0, w / 2 + per * (r0 + 1),
                 "then prefetches them in the sweep, piece j with line pair j");
  }
  last_level(out, 4, w, true);
}

// Minus, w = 48 or 96 (radix 3): classes of rows in the depth-first parts. A row's line pair q comes while
// its level works on its own line pair q.
inline void radix3_minus(Sink& out, int w) {
  if (w == 48) {
    for (int g = 0; g < 2; ++g) {
      out.touch(I, 3, g, kFree, Moment::start, 12 * g, 12 * g + 12,
                "inverse 3 to 7 per parity class: rows 12γ .. 12γ+11 at its start");
      out.prefetch_with_own_pair(I, 6, g, kFree, 12 * g, 12 * g + 4, "rows 12γ .. 12γ+3 in inverse 6");
      out.prefetch_with_own_pair(I, 7, g, kFree, 12 * g + 4, 12 * g + 12,
                                 "rows 12γ+4 .. 12γ+11 in inverse 7");
    }
    for (int g = 0; g < 4; ++g) {
      out.touch(F, 1, g, kFree, Moment::start, 24 + 6 * g, 30 + 6 * g,
                "forward 1 to 5 per class: rows 24+6γ .. 29+6γ at its start");
      out.prefetch_with_own_pair(F, 1, g, kFree, 24 + 6 * g, 28 + 6 * g, "rows 24+6γ .. 27+6γ in forward 1");
      out.prefetch_with_own_pair(F, 3, g, kFree, 28 + 6 * g, 30 + 6 * g, "rows 28+6γ, 29+6γ in forward 3");
    }
  } else {
    for (int j = 1; j < 12; ++j)
      for (int s = 0; s < 2; ++s) {
        const int row = 2 * (j - 1) + s;
        out.touch(I, 4, j, s, Moment::start, row, row + 1, "inverse 4: row 2(j-1)+s before node (j, s)");
        out.prefetch_with_own_pair(I, 4, j, s, row, row + 1, "inverse 4: the same row in node (j, s)");
      }
    for (int g = 0; g < 8; ++g) {
      out.touch(I, 5, g, kFree, Moment::start, 22 + 3 * g, 25 + 3 * g,
                "inverse 5 to 7 per class: rows 22+3γ .. 24+3γ at its start");
      out.prefetch_with_own_pair(I, 6, g, kFree, 22 + 3 * g, 24 + 3 * g, "rows 22+3γ, 23+3γ in inverse 6");
      out.prefetch_with_own_pair(I, 7, g, kFree, 24 + 3 * g, 25 + 3 * g, "row 24+3γ in inverse 7");
    }
    for (int g = 0; g < 4; ++g) {
      const int t = 44 + 13 * g;
      out.touch(F, 1, g, kFree, Moment::start, t, t + 13, "forward 1 to 5 per class: rows 44+13γ .. 56+13γ");
      out.prefetch_with_own_pair(F, 1, g, kFree, t, t + 4, "rows 44+13γ .. 47+13γ in forward 1");
      out.prefetch_with_own_pair(F, 3, g, kFree, t + 4, t + 8, "rows 48+13γ .. 51+13γ in forward 3");
      out.prefetch_with_own_pair(F, 5, g, kFree, t + 8, t + 13, "rows 52+13γ .. 56+13γ in forward 5");
    }
  }
  last_level(out, 7, w, true);
}

// Minus, w = 40, 80 or 160 (radix 5). Where a row falls inside the level loops is free; the sweep or row set
// that holds a row is fixed, the rows taken in order.
inline void radix5(Sink& out, int w) {
  if (w == 40) {
    for (int s = 0; s < 2; ++s)
      out.both(I, 3, s, kFree, Moment::start, 10 * s, 10 * s + 10,
               "inverse 3 to 7 per residue: ten rows touched at the sweep's start, prefetched in it");
  } else {
    const int early = w == 80 ? 18 : 38;  // rows touched in inverse 4, one per row set of blocks 1 and up
    for (int j = 1; 2 * (j - 1) < early; ++j)
      for (int s = 0; s < 2; ++s)
        out.both(I, 4, j, s, Moment::free, 2 * (j - 1) + s, 2 * (j - 1) + s + 1,
                 "inverse 4: one row per row set (j, s) of blocks 1 and up");
    const int per = w == 80 ? 3 : 8;
    for (int s = 0; s < 8; ++s)
      out.both(I, 5, s, kFree, Moment::start, early + per * s, early + per * (s + 1),
               "residue sweep s: its rows touched at the start, prefetched in it");
  }
  const int sweeps = w == 160 ? 16 : 4;
  const int per = w == 40 ? 5 : w == 80 ? 10 : 4;
  const int first = w / 2 + (w == 160 ? -20 : 0);  // 20, 40, 60: the forward share
  for (int c = 0; c < sweeps; ++c)
    out.both(F, 1, c, kFree, Moment::start, first + per * c, first + per * (c + 1),
             "forward 1 to 5 per residue: its rows touched at the sweep's start, first prefetched in it");
  if (w == 160)
    for (int b = 1; b < 10; ++b)
      for (int r = 0; r < 4; ++r) {
        const int row = 124 + 4 * (b - 1) + r;
        out.both(F, 7, b, r, Moment::start, row, row + 1,
                 "forward 7: each row set touches a row as it begins, then requests it");
      }
  last_level(out, w == 160 ? 9 : 7, w, true);
}

// Minus, w = 56 or 112 (radix 7).
inline void radix7(Sink& out, int w) {
  if (w == 56) {
    for (int p = 0; p < 2; ++p)
      out.both(I, 3, p, kFree, Moment::free, 14 * p, 14 * p + 14,
               "inverse 3 to 7 per residue: each sweep touches 14 rows and prefetches them in it");
    for (int r0 = 0; r0 < 4; ++r0)
      out.both(F, 1, r0, kFree, Moment::free, 28 + 7 * r0, 35 + 7 * r0,
               "forward 1 to 6 per residue: each sweep touches 7 rows and prefetches them in it");
  } else {
    out.both(I, 3, kFree, kFree, Moment::free, 0, 26,
             "inverse 3 and 4, run block by block: rows 0 .. 25 one after the other as the row sets proceed");
    for (int p = 0; p < 8; ++p)
      out.both(I, 5, p, kFree, Moment::free, 22 + 5 * p, 27 + 5 * p,
               "inverse 5 to 7 per residue: each sweep touches 5 rows and prefetches them in it");
    for (int j = 0; j < 4; ++j)
      out.both(F, 1, j, kFree, Moment::free, 56 + 14 * j, 70 + 14 * j,
               "forward 1 to 6 per residue: each sweep touches 14 rows and prefetches them in it");
  }
  last_level(out, 8, w, true);
}

/// A run of rows that a whole level covers, in order and spread over its work, each row touched before
/// its prefetch; the placement inside the level is free.
inline void level_run(Sink& out, Pass pass, int level, int first, int end) {
  if (first < end)
    out.both(pass, level, kFree, kFree, Moment::free, first, end,
             "a run of rows fixed for the level, taken in order across its work");
}

// Plus, w = 64 or 128 (power of two) and w = 48 or 96 (radix 3): a run per level after the pair level.
inline void plus_levels(Sink& out, int w) {
  struct Runs {
    int rows, i2, i3, i4, f1, f2, f3;  // ends of the runs; each starts where the one before ends
  };
  constexpr Runs kRuns[] = {{48, 12, 18, 26, 30, 36, 48},
                            {64, 16, 24, 32, 40, 48, 64},
                            {96, 12, 24, 56, 72, 84, 96},
                            {128, 16, 32, 64, 96, 112, 128}};
  for (const Runs& r : kRuns)
    if (r.rows == w) {
      level_run(out, I, 2, 0, r.i2);
      level_run(out, I, 3, r.i2, r.i3);
      level_run(out, I, 4, r.i3, r.i4);
      level_run(out, F, 1, r.i4, r.f1);
      level_run(out, F, 2, r.f1, r.f2);
      level_run(out, F, 3, r.f2, r.f3);
    }
  last_level(out, 4, w, false);
}

// 192 rows (3M), minus: step by step.
inline void rows192_minus(Sink& out) {
  for (int b = 1; b < 24; ++b)
    for (int step = 0; step < 2; ++step) {
      const int t = 2 * (b - 1) + step;
      out.touch(I, 2, b, step, Moment::start, t, t + 1,
                "I2 block b >= 1: row 2(b-1)+step at the step's start");
      out.prefetch_after_lines(I, 2, b, step, kSpread, t, t + 1, "the same row, all blocks, over the step");
    }
  for (int rho = 0; rho < 8; ++rho) {
    const int t = 46 + 12 * rho;
    out.touch(I, 3, rho, kFree, Moment::start, t, t + 12,
              "I3 to I5, residue ρ: touches its twelve rows from 46+12ρ first");
    const int units[] = {64, 72, 128, 136};
    for (int u = 0; u < 4; ++u)
      out.prefetch_after_lines(
          I, 4, rho, rho + units[u], 2, t + u, t + u + 1,
          "row t+u, a line pair for every two lines of the I4 unit ρ+64, ρ+72, ρ+128 or ρ+136 (by u)");
    for (int k = 0; k < 8; ++k)
      out.prefetch_after_lines(I, 5, rho, rho + 8 * k, 2, t + 4 + k, t + 5 + k,
                               "row t+4+k, a line pair for every two lines of the I5 unit ρ+8k");
  }
  for (int r0 = 0; r0 < 16; ++r0) {
    // The end of residue r0 - 1 is the start of residue r0: the pass touches rows 116 and 117 first.
    out.touch(F, 1, r0, kFree, Moment::start, 116 + 2 * r0, 118 + 2 * r0,
              "F1 to F3, residue r0: rows 116+2r0 and 117+2r0 as it begins, where residue r0-1 ends");
    out.prefetch_after_lines(
        F, 2, r0, 64 + r0, 2, 116 + 2 * r0, 117 + 2 * r0,
        "row 116+2r0, a line pair for every two lines of the F2 unit k = r0 (rows 64+k on)");
    out.prefetch_after_lines(F, 2, r0, 80 + r0, 2, 117 + 2 * r0, 118 + 2 * r0,
                             "row 117+2r0, a line pair for every two lines of the F2 unit k = r0+16");
  }
  for (int m = 1; m < 12; ++m)
    for (int g = 0; g < 4; ++g) {
      const int t = 148 + 4 * (m - 1) + g;
      out.touch(F, 4, m, g, Moment::start, t, t + 1, "F4 block m >= 1: row 148+4(m-1)+g at the step's start");
      out.prefetch_after_lines(F, 4, m, g, kSpread, t, t + 1, "the same row over the step");
    }
  for (int q = 1; q < 48; ++q) {
    out.prefetch_after_lines(F, 5, 0, q, 1, 4 * q, 4 * q + 2,
                             "pair by pair: rows 4q, 4q+1 after its first line");
    out.prefetch_after_lines(F, 5, 0, q, 2, 4 * q + 2, 4 * q + 4, "rows 4q+2, 4q+3 after its second line");
  }
}

// 192 rows (3M), plus: one row per step of every level but the first inverse one.
inline void rows192_plus(Sink& out) {
  auto step_row = [&out](Pass pass, int level, int block, int step, int row) {
    out.touch(pass, level, block, step, Moment::start, row, row + 1, "the row at the step's start");
    out.prefetch_after_lines(pass, level, block, step, kSpread, row, row + 1, "the same row over the step");
  };
  for (int b = 0; b < 24; ++b) {
    out.touch(I, 2, b, 0, Moment::start, b, b + 1, "I2 block b: row b at the block's start");
    out.prefetch_after_lines(I, 2, b, kFree, kSpread, b, b + 1, "the same row, all blocks, over the block");
  }
  for (int m = 0; m < 6; ++m)
    for (int step = 0; step < 4; ++step) step_row(I, 3, m, step, 24 + 4 * m + step);
  for (int s = 0; s < 24; ++s) step_row(I, 4, s / 8, s % 8, 48 + s);  // eight steps of four r per block
  for (int u = 0; u < 32; ++u) step_row(I, 5, 0, u, 72 + u);
  for (int u = 0; u < 16; ++u) step_row(F, 1, 0, u, 104 + u);
  for (int u = 0; u < 8; ++u) step_row(F, 2, 0, u, 120 + u);   // F2 rows 0 .. 63
  for (int u = 0; u < 16; ++u) step_row(F, 2, 1, u, 128 + u);  // F2 rows 64 .. 191
  for (int m = 0; m < 3; ++m)
    for (int step = 0; step < 8; ++step) step_row(F, 3, m, step, 144 + 8 * m + step);
  for (int m = 0; m < 12; ++m)
    for (int step = 0; step < 2; ++step) step_row(F, 4, m, step, 168 + 2 * m + step);
  for (int q = 0; q < 48; ++q) {
    out.prefetch_after_lines(F, 5, 0, q, 1, 4 * q, 4 * q + 2,
                             "pair by pair: rows 4q, 4q+1 after its first line");
    out.prefetch_after_lines(F, 5, 0, q, 2, 4 * q + 2, 4 * q + 4, "rows 4q+2, 4q+3 after its second line");
  }
}

// 224 rows (3.5M), minus: every hint at a named point of the processing order. The levels run line pair by
// line pair, and a prefetch of a row's line pair λ comes after the step's own line pair λ (2λ + 2 lines
// done), or, where a row follows each line, after line 2λ (2λ + 1 done) or line 2λ + 1 (2λ + 2 done).
inline void rows224_minus(Sink& out) {
  for (int b = 0; b < 28; ++b)
    for (int u = 0; u < 2; ++u) {
      const int t = 2 * b + u;
      out.touch(I, 2, b, u, Moment::start, t, t + 1, "I2: row 2b+u at the start of step (b, u)");
      out.prefetch_after_lines(I, 2, b, u, 2, t, t + 1, "after line pair λ of the step");
    }
  for (int rho = 0; rho < 8; ++rho) {
    const int t = 56 + 14 * rho;
    out.touch(I, 3, rho, kFree, Moment::start, t, t + 14,
              "I3 to I5 together per residue: rows 56+14ρ .. 69+14ρ at its start");
    for (int step = 0; step < 6; ++step)  // the radix-4 steps (β, v) = (0, 0), (0, 8), (1, 0), ...
      out.prefetch_after_lines(I, 4, rho, step, 2, t + step, t + step + 1,
                               "after each radix-4 step (β, v) of I4 over both lines of pair λ");
    for (int k0 = 0; k0 < 4; ++k0)
      for (int line = 0; line < 2; ++line)
        out.prefetch_after_lines(I, 5, rho, k0, line + 1, t + 6 + 2 * k0 + line, t + 7 + 2 * k0 + line,
                                 "I5 k0 over line 2λ, then 2λ+1, each line followed by the next row");
  }
  for (int j = 0; j < 16; ++j) {
    const int t = 72 + 6 * j;
    out.touch(F, 1, j, kFree, Moment::start, t, t + 6,
              "F1 to F3 together per j: rows 72+6j .. 77+6j at its start");
    for (int line = 0; line < 2; ++line) {
      out.prefetch_after_lines(F, 1, j, j, line + 1, t + line, t + line + 1,
                               "F1 r0 = j over line 2λ, then 2λ+1, each line followed by the next row");
      out.prefetch_after_lines(F, 1, j, j + 16, line + 1, t + 2 + line, t + 3 + line,
                               "F1 r0 = j+16 over line 2λ, then 2λ+1, each followed by the next row");
    }
    out.prefetch_after_lines(F, 2, j, j + 96, 2, t + 4, t + 5, "F2 m = 3..6, t = j+96: after both lines");
    out.prefetch_after_lines(F, 2, j, j + 112, 2, t + 5, t + 6, "F2 m = 3..6, t = j+112: after both lines");
  }
  for (int b = 0; b < 14; ++b)
    for (int r = 0; r < 4; ++r) {
      const int t = 168 + 4 * b + r;
      out.touch(F, 4, b, r, Moment::start, t, t + 1, "F4: row 168+4b+r at the start of step (b, r)");
      out.prefetch_after_lines(F, 4, b, r, 2, t, t + 1, "after line pair λ of the step");
    }
  for (int q = 1; q < 56; ++q) {
    out.prefetch_after_lines(F, 5, 0, q, 1, 4 * q, 4 * q + 2, "rows 4q, 4q+1 after line 2λ of the quad");
    out.prefetch_after_lines(F, 5, 0, q, 2, 4 * q + 2, 4 * q + 4, "rows 4q+2, 4q+3 after line 2λ+1");
  }
}

}  // namespace detail

/// Every member of the family.
inline std::vector<Member> members() {
  return {
      {"fft_sse2_minus_655360_p12_l4_c1024", true, 40, 4, true},
      {"fft_sse2_minus_786432_p12_l4_c1024", true, 48, 4, true},
      {"fft_sse2_plus_786432_p12_l4_c1024", false, 48, 4, true},
      {"fft_sse2_minus_917504_p12_l4_c1024", true, 56, 4, true},
      {"fft_sse2_minus_1048576_p12_l2_c1024", true, 64, 2, true},
      {"fft_sse2_plus_1048576_p12_l8_c2048", false, 64, 8, true},
      {"fft_sse2_plus_1048576_p12_l2_c257", false, 64, 2, true},
      {"fft_sse2_minus_1310720_p12_l8_c257", true, 80, 8, true},
      {"fft_sse2_minus_1572864_p12_l8_c512", true, 96, 8, true},
      {"fft_sse2_minus_1572864_p12_l2_c257", true, 96, 2, true},
      {"fft_sse2_plus_1572864_p12_l8_c512", false, 96, 8, true},
      {"fft_sse2_plus_1572864_p12_l2_c257", false, 96, 2, true},
      {"fft_sse2_minus_1835008_p12_l8_c512", true, 112, 8, true},
      {"fft_sse2_minus_1835008_p12_l2_c257", true, 112, 2, true},
      {"fft_sse2_minus_2097152_p12_l8_c512", true, 128, 8, true},
      {"fft_sse2_minus_2097152_p12_l4_c256", true, 128, 4, true},
      {"fft_sse2_minus_2097152_p12_l2_c257", true, 128, 2, true},
      {"fft_sse2_plus_2097152_p12_l8_c512", false, 128, 8, true},
      {"fft_sse2_plus_2097152_p12_l2_c256", false, 128, 2, true},
      {"fft_sse2_minus_2621440_p12_l8_c512", true, 160, 8, true},
      {"fft_sse2_minus_2621440_p12_l2", true, 160, 2, true},
      {"fft_sse2_minus_3145728_p12_l8_c512", true, 192, 8, true},
      {"fft_sse2_minus_3145728_p12_l2", true, 192, 2, true},
      {"fft_sse2_plus_3145728_p12_l8_c1024", false, 192, 8, true},
      {"fft_sse2_plus_3145728_p12_l4_c512", false, 192, 4, true},
      {"fft_sse2_plus_3145728_p12_l2", false, 192, 2, true},
      {"fft_sse2_minus_3670016_p12_l8_c1024", true, 224, 8, true},
      {"fft_sse2_minus_3670016_p12_l4_c512", true, 224, 4, true},
      {"fft_sse2_minus_3670016_p12_l2", true, 224, 2, true},
  };
}

/// Every touch and prefetch of one group's inverse and forward pass 1 that the design places. Every member
/// of the family looks ahead, the 2-line members included; members of one sign and row count look ahead
/// alike whatever their lines.
inline std::vector<Expect> expected(const Member& member) {
  detail::Sink out;
  if (!member.looks_ahead) return {};
  const int w = member.rows;
  if (member.minus) {
    if (w == 40 || w == 80 || w == 160) detail::radix5(out, w);
    if (w == 48 || w == 96) detail::radix3_minus(out, w);
    if (w == 56 || w == 112) detail::radix7(out, w);
    if (w == 64 || w == 128) detail::power_of_two_minus(out, w);
    if (w == 192) detail::rows192_minus(out);
    if (w == 224) detail::rows224_minus(out);
  } else {
    if (w == 48 || w == 64 || w == 96 || w == 128) detail::plus_levels(out, w);
    if (w == 192) detail::rows192_plus(out);
  }
  return out.take();
}

}  // namespace vok::test::ahead::scratch16k_lower
