// The scratch routines with rows of 32768 doubles for processors with 3DNow: 2.5M to 4M, and 10M to 32M.
#pragma once

#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch32k_3dn {

using enum fft_sign;

/// Pass 1 doubles every sum that comes with its difference; pass 2 is that of the other 3DNow routines.
struct Pass1Variant : Policies<DoubledSums, ThreeDNowHints<>> {};

/// The levels that go together. Forward, the outer level runs in batches of rows with the two levels after
/// it, and inverse, the odd level with the levels that feed it: each batch a residue of the rows, taken a
/// line pair at a time. The plus routines, and the levels not named, run level by level.
constexpr LevelOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  // clang-format off
  switch (rows) {
    // Forward: the odd level or the real radix-8, the radix-4 at distance 16 and at 4, modulo 4. Inverse:
    // the level at distance 8, then the odd level, modulo 8; with 128 rows the inverse runs level by level.
    case  80: return {.forward = {{kOuter, at(4), 4}}, .inverse = {{at(8), kOuter, 8}}};
    case  96: return {.forward = {{kOuter, at(4), 4}}, .inverse = {{at(8), kOuter, 8}}};
    case 112: return {.forward = {{kOuter, at(4), 4}}, .inverse = {{at(8), kOuter, 8}}};
    case 128: return {.forward = {{kOuter, at(4), 4}}};
    // Forward: the radix-5 level, the radix-4 at distance 64 and at 16, modulo 16. Inverse: the level at
    // distance 32, then the radix-5 level, modulo 32.
    case 320: return {.forward = {{kOuter, at(16), 16}}, .inverse = {{at(32), kOuter, 32}}};
    // Forward level by level: the odd level over all its rows first. Inverse as 320 rows; with 512 rows
    // the level at distance 32 with the radix-8 level that ends the pass.
    case 384: return {.inverse = {{at(32), kOuter, 32}}};
    case 448: return {.inverse = {{at(32), kOuter, 32}}};
    case 512: return {.inverse = {{at(32), kOuter, 32}}};
    // Forward: the odd level or the real radix-8, the radix-4 at distance 128 and the radix-2 at 64, modulo
    // 64. Inverse: the radix-2 at distance 32, the level at 64, then the odd level or the real radix-8,
    // modulo 32.
    case 640: return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
    case 768: return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
    case 896: return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
    case 1024: return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
  }
  // clang-format on
  return {};
}

/// Each loop gives the same number of rows to each block that it finishes, and the levels that go together
/// to each of their steps. Where the shared runs would give a level's real block more than the others, or
/// its blocks numbers that differ, these minus routines split their rows otherwise: the levels of 128 rows
/// run one after the other in the inverse, and its real radix-8 level takes what the others leave. A run
/// spans levels, from one to another as the pass meets them, or one step of a level.
constexpr ScratchLookAhead own_split(int rows) {
  const Together inverse = order_of(Sign::minus, rows).inverse[0],
                 forward = order_of(Sign::minus, rows).forward[0];
  // clang-format off
  switch (rows) {
    case 128: return runs_of({.inverse = {{at(2), at(2), 0, 30}, {at(8), at(8), 30, 42}, {kOuter, kOuter, 42, 64}},
                              .forward = {{forward.first, forward.last, 64, 128, 16}}},
                             Sign::minus, rows);
    case 448: return runs_of({.inverse = {{at(2), at(2), 0, 110}, {at(8), at(8), 110, 149},
                                          {inverse.first, inverse.last, 149, 277, 4}},
                              .forward = {{kOuter, kOuter, 162, 290, 2}, step_run({at(64), 0}, 290, 298),
                                          step_run({at(64), 1}, 298, 314), step_run({at(64), 2}, 314, 346),
                                          {at(16), at(16), 346, 394}, {at(4), at(4), 394, 448}}},
                             Sign::minus, rows);
    case 896: return runs_of({.inverse = {{at(2), at(2), 0, 111}, {at(8), at(8), 111, 219},
                                          {inverse.first, inverse.last, 219, 443, 7}},
                              .forward = {{forward.first, forward.last, 426, 682, 4}, {at(16), at(16), 682, 786},
                                          {at(4), at(4), 786, 896}}},
                             Sign::minus, rows);
  }
  // clang-format on
  return {};
}

/// Each block but a level's first carries its rows, the levels that go together give each residue its burst,
/// and a row is requested after the work of its block.
constexpr Member sse2_scratch_32k_3dn_fft(Sign sign, int rows, int lines, int tail) {
  Member member = with_sparse_touches(scratch_member(sign, rows, 32768, lines, tail));
  if (sign == Sign::minus && tail != kShortRows && own_split(rows).any())
    member = with_runs(member, own_split(rows));
  return with_order(
      placed(member, {.first_blocks_empty = true, .bursts_by_residue = true, .requests_after_work = true}),
      order_of(sign, rows));
}

template <Sign sign, int rows, int lines, int tail = usual_tail(lines)>
inline constexpr auto kRoutine =
    kTwoPass<Pass1Variant, sse2_scratch_32k_3dn_fft(sign, rows, lines, tail), ThreeDNowVariant>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH32K_3DN_ROUTINES(routine)                                        \
  routine(fft_sse2_minus_2621440_p13_l2_c512_3dn, kRoutine<minus, 80, 2>)           \
  routine(fft_sse2_minus_3145728_p13_l2_c512_3dn, kRoutine<minus, 96, 2>)           \
  routine(fft_sse2_minus_3670016_p13_l2_c512_3dn, kRoutine<minus, 112, 2>)          \
  routine(fft_sse2_minus_4194304_p13_l2_c512_3dn, kRoutine<minus, 128, 2>)          \
  routine(fft_sse2_minus_10485760_p13_l8_c1024_3dn, kRoutine<minus, 320, 8>)        \
  routine(fft_sse2_minus_10485760_p13_l2_3dn, kRoutine<minus, 320, 2>)              \
  routine(fft_sse2_minus_12582912_p13_l8_c1024_3dn, kRoutine<minus, 384, 8>)        \
  routine(fft_sse2_minus_12582912_p13_l2_3dn, kRoutine<minus, 384, 2>)              \
  routine(fft_sse2_minus_14680064_p13_l8_c1024_3dn, kRoutine<minus, 448, 8>)        \
  routine(fft_sse2_minus_14680064_p13_l2_3dn, kRoutine<minus, 448, 2>)              \
  routine(fft_sse2_minus_16777216_p13_l8_c1024_3dn, kRoutine<minus, 512, 8>)        \
  routine(fft_sse2_minus_16777216_p13_l2_3dn, kRoutine<minus, 512, 2>)              \
  routine(fft_sse2_minus_20971520_p13_l4_c1024_3dn, kRoutine<minus, 640, 4>)        \
  routine(fft_sse2_minus_20971520_p13_l2_3dn, kRoutine<minus, 640, 2, kShortRows>)  \
  routine(fft_sse2_minus_25165824_p13_l4_c1024_3dn, kRoutine<minus, 768, 4>)        \
  routine(fft_sse2_minus_25165824_p13_l2_3dn, kRoutine<minus, 768, 2, kShortRows>)  \
  routine(fft_sse2_minus_29360128_p13_l4_c1024_3dn, kRoutine<minus, 896, 4>)        \
  routine(fft_sse2_minus_29360128_p13_l2_3dn, kRoutine<minus, 896, 2, kShortRows>)  \
  routine(fft_sse2_minus_33554432_p13_l2_c1024_3dn, kRoutine<minus, 1024, 2>)       \
  routine(fft_sse2_minus_33554432_p13_l2_3dn, kRoutine<minus, 1024, 2, kShortRows>) \
                                                                                    \
  routine(fft_sse2_plus_3145728_p13_l2_c512_3dn, kRoutine<plus, 96, 2>)             \
  routine(fft_sse2_plus_4194304_p13_l2_c512_3dn, kRoutine<plus, 128, 2>)            \
  routine(fft_sse2_plus_12582912_p13_l8_c1024_3dn, kRoutine<plus, 384, 8>)          \
  routine(fft_sse2_plus_12582912_p13_l2_3dn, kRoutine<plus, 384, 2>)                \
  routine(fft_sse2_plus_16777216_p13_l8_c1024_3dn, kRoutine<plus, 512, 8>)          \
  routine(fft_sse2_plus_16777216_p13_l2_3dn, kRoutine<plus, 512, 2>)                \
  routine(fft_sse2_plus_25165824_p13_l4_c1024_3dn, kRoutine<plus, 768, 4>)          \
  routine(fft_sse2_plus_25165824_p13_l2_3dn, kRoutine<plus, 768, 2, kShortRows>)    \
  routine(fft_sse2_plus_33554432_p13_l2_c1024_3dn, kRoutine<plus, 1024, 2>)         \
  routine(fft_sse2_plus_33554432_p13_l2_3dn, kRoutine<plus, 1024, 2, kShortRows>)
// clang-format on

VOK_SCRATCH32K_3DN_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch32k_3dn
