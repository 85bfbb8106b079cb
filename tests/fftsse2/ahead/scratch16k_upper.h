// Where the scratch members with 16K-double rows of 4M to 8M (prefetcht1) look ahead to the next column
// group: which rows each level of one group's pass 1 touches and prefetches, step by step, as the
// look-ahead of each row count is designed, worked out apart from the code.
//
// One group of the minus member of 384 rows:
//
//   inverse  I1      I2 blocks 1..47     I3 blocks 1..11,     I4 with I5, R = 0..31
//            none    row b−1 at the      4 steps: row         rows t, t+1, t+2 (t = 91+3R) touched at R's
//                    block's start       47+4(m−1)+step       start; per stripe t after the I4 butterflies,
//                    (block 0: none)     (block 0: none)      t+1 after I5 of R, R+32, t+2 after R+64, R+96
//   forward  F1, 64 steps   F2, 16 + 32 steps   F3 blocks 1..5      F4 blocks 1..23     F5 quads 1..95
//            rows 186..249  rows 250..297       rows 298..337       rows 338..383       rows 4q .. 4q+3,
//            one per step   one per step        (block 0: none)     (block 0: none)     no touch
//
// Conventions. Levels are numbered from 1 in the order the pass runs them (inverse levels I1 to I5,
// forward levels F1 to F5). Where two levels run together per R, the block is 0, the step is R, a touch at
// R's start has the first level's number and a prefetch has the number of the level whose butterflies it
// follows, and as its unit the r of the last of those butterflies (κ in the steps of F1 with 320 rows). Where
// a level is cut into steps (or equal shares), a step has the block that holds it and its index
// within that block; a block that is one step has step 0 for the touch at its start. Moment::start is before
// the step's first butterfly; Moment::after_work is after (some of) the step's work, at the point the note
// names (line pair i after stripe i), never before its first butterfly; Moment::free is anywhere in the step,
// touch before prefetch. One Expect stands for all the row's 128-byte blocks: block λ after stripe λ of its
// unit is 2λ + 2 lines done, and blocks dealt out at equal distances over the step's lines, with the last
// where the step ends, are kSpread.
#pragma once

#include <string>
#include <vector>

#include "fftsse2/ahead/place.h"

namespace vok::test::ahead::scratch16k_upper {

namespace detail {

class Sink : public ExpectList {
 public:
  /// One row for one step: touched at the step's start, prefetched over the step.
  void step_row(Pass pass, int level, int block, int step, int row) {
    touch(pass, level, block, step, Moment::start, row, row + 1, "the row at the start of its step");
    prefetch_after_lines(pass, level, block, step, kSpread, row, row + 1,
                         "the same row, spread over the step");
  }
  /// One row for a whole block: touched at the block's start, prefetched over the block.
  void block_row(Pass pass, int level, int block, int row) {
    touch(pass, level, block, 0, Moment::start, row, row + 1, "the row at the block's start");
    prefetch_after_lines(pass, level, block, kFree, kSpread, row, row + 1,
                         "the same row, spread over the block");
  }
  /// A level cut into `steps` equal steps over `blocks` blocks, step s priming row first + s.
  void shares(Pass pass, int level, int blocks, int steps, int first) {
    for (int s = 0; s < steps; ++s)
      step_row(pass, level, s / (steps / blocks), s % (steps / blocks), first + s);
  }
  /// The last level: per stripe, rows 4q, 4q+1 after the stripe's first line, 4q+2, 4q+3 after its second.
  void quads(int level, int from, int count) {
    for (int q = from; q < count; ++q) {
      prefetch_after_lines(Pass::forward, level, 0, q, 1, 4 * q, 4 * q + 2,
                           "pair by pair: rows 4q, 4q+1 after its first line");
      prefetch_after_lines(Pass::forward, level, 0, q, 2, 4 * q + 2, 4 * q + 4,
                           "pair by pair: rows 4q+2, 4q+3 after its second line");
    }
  }
};

constexpr Pass I = Pass::inverse;
constexpr Pass F = Pass::forward;

// 256 rows (4M), minus.
inline void rows256_minus(Sink& out) {
  for (int m = 0; m < 32; ++m)
    for (int o = 0; o < 2; ++o) {
      out.touch(I, 2, m, o, Moment::start, 2 * m + o, 2 * m + o + 1, "I2 r = 8m+o: row 2m+o at its start");
      out.prefetch_after_lines(I, 2, m, o, 2, 2 * m + o, 2 * m + o + 1, "line pair i after stripe i");
    }
  for (int s = 0; s < 8; ++s) {
    const int t = 64 + 16 * s;
    out.touch(I, 3, s, kFree, Moment::start, t, t + 16, "I3 to I5 together per s: rows 64+16s .. 79+16s");
    const int i4[] = {0, 8, 64, 72, 128, 136, 192, 200};  // r - s of the I4 butterflies, in order
    for (int u = 0; u < 8; ++u)
      out.prefetch_after_lines(I, 4, s, s + i4[u], 2, t + u, t + u + 1,
                               "pair by pair: after the I4 butterflies of r (blocks 0, then 1..3)");
    for (int k = 0; k < 8; ++k)
      out.prefetch_after_lines(I, 5, s, s + 8 * k, 2, t + 8 + k, t + 9 + k,
                               "pair by pair: after I5 for r = s+8k");
  }
  for (int r0 = 0; r0 < 16; ++r0) {
    const int t = 128 + 4 * r0;
    out.touch(F, 1, r0, kFree, Moment::start, t, t + 4, "F1 to F3 together per r0: rows 128+4r0 .. 131+4r0");
    const int f2[] = {0, 16, 128, 144};  // r - r0 of the F2 units, blocks 0 and 1
    for (int u = 0; u < 4; ++u)
      out.prefetch_after_lines(F, 2, r0, r0 + f2[u], 2, t + u, t + u + 1,
                               "pair by pair: after the F2 unit of r");
  }
  for (int b = 0; b < 16; ++b)
    for (int o = 0; o < 4; ++o) {
      const int t = 192 + 4 * b + o;
      out.touch(F, 4, b, o, Moment::start, t, t + 1, "F4 unit 16β+o touches row 192+4β+o as it begins");
      out.prefetch_after_lines(F, 4, b, o, 2, t, t + 1, "line pair i after stripe i");
    }
  out.quads(5, 1, 64);
}

// 320 rows (5M), minus.
inline void rows320_minus(Sink& out) {
  for (int b = 1; b < 40; ++b) out.block_row(I, 2, b, b - 1);
  for (int m = 1; m < 10; ++m)
    for (int step = 0; step < 4; ++step) out.step_row(I, 3, m, step, 39 + 4 * (m - 1) + step);
  for (int R = 0; R < 32; ++R) {
    const int t = 75 + 3 * R;
    out.touch(I, 4, 0, R, Moment::start, t, t + 3,
              "I4 with I5, residue R: touches rows 75+3R to 77+3R first");
    // The I4 butterflies of R work on rows R, R+64 and R+192, the last unit; those of I5 on R' = R, R+32.
    out.prefetch_after_unit(I, 4, 0, R, R + 192, 2, t, t + 1, "row t, a line pair as each I4 stripe is done");
    out.prefetch_after_unit(I, 5, 0, R, R, 2, t + 1, t + 2,
                            "row t+1, a line pair as each I5 stripe of R' = R is done");
    out.prefetch_after_unit(I, 5, 0, R, R + 32, 2, t + 2, t + 3,
                            "row t+2, a line pair as each I5 stripe of R' = R+32 is done");
  }
  for (int r0 = 0; r0 < 16; ++r0) {
    const int t = 170 + 7 * r0;
    out.touch(F, 1, r0, kFree, Moment::start, t, t + 7,
              "F1's five steps together per R0: rows 170+7R0 .. +6");
    // Steps 1 to 3 run a unit for each κ = 0..3, step 4 one unit.
    for (int kappa = 0; kappa < 4; ++kappa)
      out.prefetch_after_unit(F, 1, r0, 1, kappa, 2, t + kappa, t + kappa + 1,
                              "pair by pair: row t+κ after step 1 for κ");
    out.prefetch_after_unit(F, 1, r0, 2, 3, 2, t + 4, t + 5, "row t+4: after the second step");
    out.prefetch_after_unit(F, 1, r0, 3, 3, 2, t + 5, t + 6, "row t+5: after the third step");
    out.prefetch_after_unit(F, 1, r0, 4, 0, 2, t + 6, t + 7,
                            "row t+6: after the fourth step; the fifth requests none");
  }
  for (int b = 1; b < 20; ++b)
    for (int step = 0; step < 2; ++step) out.step_row(F, 2, b, step, 282 + 2 * (b - 1) + step);
  out.quads(3, 1, 80);
}

// 384 rows (6M), minus and plus.
inline void rows384_minus(Sink& out) {
  for (int b = 1; b < 48; ++b) out.block_row(I, 2, b, b - 1);
  for (int m = 1; m < 12; ++m)
    for (int step = 0; step < 4; ++step) out.step_row(I, 3, m, step, 47 + 4 * (m - 1) + step);
  for (int R = 0; R < 32; ++R) {
    const int t = 91 + 3 * R;
    out.touch(I, 4, 0, R, Moment::start, t, t + 3,
              "I4 with I5, residue R: touches rows 91+3R to 93+3R first");
    out.prefetch_after_unit(I, 4, 0, R, R + 256, 2, t, t + 1,
                            "row t, a line pair as each I4 stripe of units R, R+128, R+256 is done");
    out.prefetch_after_unit(I, 5, 0, R, R + 32, 2, t + 1, t + 2,
                            "row t+1, a line pair as each I5 stripe of units R, R+32 is done");
    out.prefetch_after_unit(I, 5, 0, R, R + 96, 2, t + 2, t + 3, "row t+2, the same for units R+64, R+96");
  }
  out.shares(F, 1, 1, 64, 186);
  out.shares(F, 2, 1, 16, 250);                                    // F2 rows 0 .. 127, as block 0
  for (int u = 0; u < 32; ++u) out.step_row(F, 2, 1, u, 266 + u);  // F2 rows 128 .. 383, as block 1
  for (int m = 1; m < 6; ++m)
    for (int step = 0; step < 8; ++step) out.step_row(F, 3, m, step, 298 + 8 * (m - 1) + step);
  for (int m = 1; m < 24; ++m)
    for (int step = 0; step < 2; ++step) out.step_row(F, 4, m, step, 338 + 2 * (m - 1) + step);
  out.quads(5, 1, 96);
}

inline void rows384_plus(Sink& out) {
  for (int b = 0; b < 48; ++b) out.block_row(I, 2, b, b);
  for (int m = 0; m < 12; ++m)
    for (int step = 0; step < 4; ++step) out.step_row(I, 3, m, step, 48 + 4 * m + step);
  for (int s = 0; s < 48; ++s) {  // 16 steps per block
    if (s % 4 == 0)
      out.touch(I, 4, s / 16, s % 16, Moment::start, 96 + s, 97 + s,
                "I4: only steps s = 0, 4, 8, ... touch row 96+s, as they begin");
    out.prefetch_after_lines(I, 4, s / 16, s % 16, kSpread, 96 + s, 97 + s, "row 96+s over step s");
  }
  out.shares(I, 5, 1, 64, 144);
  out.shares(F, 1, 1, 32, 208);
  out.shares(F, 2, 1, 16, 240);
  for (int u = 0; u < 32; ++u) out.step_row(F, 2, 1, u, 256 + u);
  out.shares(F, 3, 6, 48, 288);
  out.shares(F, 4, 24, 48, 336);
  out.quads(5, 0, 96);
}

// 448 rows (7M), minus: a row walk; the interleaving with the butterflies is free.
inline void rows448_minus(Sink& out) {
  auto visit = [&out](Pass pass, int level, int block, int step, int first, int end, const char* note) {
    out.touch(pass, level, block, step, Moment::free, first, end, note);
    out.prefetch(pass, level, block, step, Moment::free, first, end, "its prefetches after its touch");
  };
  for (int j = 0; j < 2; ++j) visit(I, 2, 0, j, j, j + 1, "level 2 block 0: one row for each of its rows j");
  for (int b = 1; b < 56; ++b) visit(I, 2, b, kFree, b + 1, b + 2, "level 2: one row per block");
  visit(I, 3, 0, kFree, 57, 65, "level 3: eight rows for block 0");
  for (int b = 1; b < 14; ++b) visit(I, 3, b, kFree, 65 + 4 * (b - 1), 69 + 4 * (b - 1), "four per block");
  for (int j = 0; j < 32; ++j)
    visit(I, 4, 0, j, 117 + 5 * j, 122 + 5 * j, "levels 4 and 5 together, step j: rows 117+5j .. 121+5j");
  for (int j = 0; j < 64; ++j) visit(F, 1, 0, j, 162 + 2 * j, 164 + 2 * j, "level 1: two rows per j");
  visit(F, 2, kFree, kFree, 290, 338, "level 2: rows 290 .. 337 in increasing order");
  visit(F, 3, kFree, kFree, 338, 394, "level 3: rows 338 .. 393 in increasing order");
  visit(F, 4, kFree, kFree, 394, 448, "level 4: rows 394 .. 447 in increasing order");
  for (int b = 1; b < 112; ++b)
    out.prefetch(F, 5, b, kFree, Moment::free, 4 * b, 4 * b + 4,
                 "level 5, block b >= 1: rows 4b .. 4b+3 while it writes them, no touches");
}

// 512 rows (8M), minus and plus.
inline void rows512_minus(Sink& out) {
  for (int b = 0; b < 64; ++b) out.block_row(I, 2, b, b);
  for (int m = 0; m < 16; ++m)
    for (int step = 0; step < 4; ++step) out.step_row(I, 3, m, step, 64 + 4 * m + step);
  for (int R = 0; R < 32; ++R) {
    const int t = 128 + 4 * R;
    out.touch(I, 4, 0, R, Moment::start, t, t + 4,
              "I4 with I5, residue R: touches rows 128+4R to 131+4R first");
    out.prefetch_after_unit(I, 4, 0, R, R, 2, t, t + 1,
                            "row t, a line pair as each I4 stripe of block 0 is done");
    out.prefetch_after_unit(I, 4, 0, R, R + 384, 2, t + 1, t + 2, "row t+1, the same for blocks 1 to 3");
    out.prefetch_after_unit(I, 5, 0, R, R + 32, 2, t + 2, t + 3,
                            "row t+2, a line pair as each I5 stripe of units R, R+32 is done");
    out.prefetch_after_unit(I, 5, 0, R, R + 96, 2, t + 3, t + 4, "row t+3, the same for units R+64, R+96");
  }
  out.shares(F, 1, 1, 64, 256);
  out.shares(F, 2, 2, 64, 320);
  out.shares(F, 3, 8, 64, 384);
  out.shares(F, 4, 32, 64, 448);
  out.quads(5, 1, 128);
}

inline void rows512_plus(Sink& out) {
  for (int b = 0; b < 64; ++b) out.block_row(I, 2, b, b);
  for (int m = 0; m < 16; ++m)
    for (int step = 0; step < 4; ++step) out.step_row(I, 3, m, step, 64 + 4 * m + step);
  out.shares(I, 4, 4, 64, 128);
  out.shares(I, 5, 1, 64, 192);
  out.shares(F, 1, 1, 64, 256);
  out.shares(F, 2, 2, 64, 320);
  out.shares(F, 3, 8, 64, 384);
  out.shares(F, 4, 32, 64, 448);
  out.quads(5, 0, 128);
}

// 256 rows (4M), plus: each of I2 to I5 and F1 to F4 takes 32 rows, one for each of its equal shares.
inline void rows256_plus(Sink& out) {
  for (int m = 0; m < 32; ++m) out.block_row(I, 2, m, m);
  out.shares(I, 3, 8, 32, 32);
  out.shares(I, 4, 4, 32, 64);
  out.shares(I, 5, 1, 32, 96);
  out.shares(F, 1, 1, 32, 128);
  out.shares(F, 2, 2, 32, 160);
  out.shares(F, 3, 4, 32, 192);
  out.shares(F, 4, 16, 32, 224);
  out.quads(5, 0, 64);
}

}  // namespace detail

/// Every member of the family, from 4M on.
inline std::vector<Member> members() {
  return {
      {"fft_sse2_minus_4194304_p12_l8_c1024", true, 256, 8, true},
      {"fft_sse2_minus_4194304_p12_l4_c512", true, 256, 4, true},
      {"fft_sse2_minus_4194304_p12_l2", true, 256, 2, true},
      {"fft_sse2_plus_4194304_p12_l8_c1024", false, 256, 8, true},
      {"fft_sse2_plus_4194304_p12_l4_c512", false, 256, 4, true},
      {"fft_sse2_plus_4194304_p12_l2", false, 256, 2, true},
      {"fft_sse2_minus_5242880_p12_l8_c1024", true, 320, 8, true},
      {"fft_sse2_minus_5242880_p12_l2", true, 320, 2, true},
      {"fft_sse2_minus_6291456_p12_l8_c2048", true, 384, 8, true},
      {"fft_sse2_minus_6291456_p12_l4_c1024", true, 384, 4, true},
      {"fft_sse2_minus_6291456_p12_l2", true, 384, 2, true},
      {"fft_sse2_plus_6291456_p12_l8_c2048", false, 384, 8, true},
      {"fft_sse2_plus_6291456_p12_l4_c1024", false, 384, 4, true},
      {"fft_sse2_plus_6291456_p12_l2", false, 384, 2, true},
      {"fft_sse2_minus_7340032_p12_l8_c2048", true, 448, 8, true},
      {"fft_sse2_minus_7340032_p12_l4_c1024", true, 448, 4, true},
      {"fft_sse2_minus_7340032_p12_l2", true, 448, 2, true},
      {"fft_sse2_minus_8388608_p12_l8_c2048", true, 512, 8, true},
      {"fft_sse2_minus_8388608_p12_l4_c1024", true, 512, 4, true},
      {"fft_sse2_minus_8388608_p12_l2", true, 512, 2, true},
      {"fft_sse2_plus_8388608_p12_l8_c2048", false, 512, 8, true},
      {"fft_sse2_plus_8388608_p12_l4_c1024", false, 512, 4, true},
      {"fft_sse2_plus_8388608_p12_l2", false, 512, 2, true},
  };
}

/// Every touch and prefetch of one group's inverse and forward pass 1 that the design places; the members
/// of one sign and row count look ahead alike whatever their lines.
inline std::vector<Expect> expected(const Member& member) {
  if (!member.looks_ahead) return {};
  detail::Sink out;
  switch (member.rows) {
    case 256:
      member.minus ? detail::rows256_minus(out) : detail::rows256_plus(out);
      break;
    case 320:
      detail::rows320_minus(out);
      break;
    case 384:
      member.minus ? detail::rows384_minus(out) : detail::rows384_plus(out);
      break;
    case 448:
      detail::rows448_minus(out);
      break;
    case 512:
      member.minus ? detail::rows512_minus(out) : detail::rows512_plus(out);
      break;
  }
  return out.take();
}

}  // namespace vok::test::ahead::scratch16k_upper
