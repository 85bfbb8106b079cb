// The scratch routines with rows of 32768 doubles for processors without 3DNow: 10M to 32M.
#pragma once

#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch32k {

using enum fft_sign;

/// The levels that go together: a class of rows goes through the first forward levels, and through the last
/// inverse ones, two lines at a time. The levels not named run level by level.
constexpr LevelOrder order_of(Sign sign, int rows) {
  if (sign == Sign::plus) return {};
  switch (rows) {
    // Forward: the radix-5 level, the real split with the radix-4 across the fifths, and the radix-4 at
    // distance 16, for the head rows r, r + 16, r + 32, r + 48. Inverse: the level at distance 32, then the
    // radix-5 level, for the head rows r and r + 32.
    case 320:
      return {.forward = {{kOuter, at(16), 16}}, .inverse = {{at(32), kOuter, 32}}};
    // The same with a radix-2 level at distance 64 forward, for the head rows r and r + 64, and one at
    // distance 32 inverse, before the level at 64 and the radix-5 level.
    case 640:
      return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
    // Forward level by level. Inverse: the level at distance 32, then the radix-3 level, for the rows with
    // one residue modulo 32.
    case 384:
      return {.inverse = {{at(32), kOuter, 32}}};
    // Forward: the radix-3 level, the level at distance 128 and the radix-2 at distance 64, modulo 64.
    // Inverse: the radix-2 at distance 32, the level at 64 and the radix-3 level, modulo 32.
    case 768:
      return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
    // Forward level by level. Inverse: the level at distance 32, then the real radix-8 level, modulo 32.
    case 512:
      return {.inverse = {{at(32), kOuter, 32}}};
    // Forward: the real radix-8 level, the radix-4 at distance 128 and the radix-2 at 64, modulo 64. Inverse:
    // the radix-2 at distance 32, the radix-4 at 64 and the real radix-8 level, modulo 32.
    case 1024:
      return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
    // Forward level by level. Inverse: the phase separation at distance 32, then the radix-7 level, modulo
    // 32.
    case 448:
      return {.inverse = {{at(32), kOuter, 32}}};
    // Forward: the radix-7 level, the first seventh and the phase combination at distance 128, and the
    // radix-2 at 64, modulo 64. Inverse: the radix-2 at distance 32, the phase separation at 64 and the
    // radix-7 level, modulo 32.
    case 896:
      return {.forward = {{kOuter, at(64), 64}}, .inverse = {{at(32), kOuter, 32}}};
  }
  return {};
}

/// The forward levels of 896 minus rows take their 256 rows of bursts over all the steps that go together,
/// and leave the rest to the two levels after them; the inverse rows are those shared by every family.
constexpr ScratchLookAhead own_split(Sign sign, int rows, int tail) {
  if (sign == Sign::plus || rows != 896 || tail == kShortRows) return {};
  const Together inverse = order_of(sign, rows).inverse[0], forward = order_of(sign, rows).forward[0];
  return runs_of({.inverse = {{at(2), at(8), 0, 219}, {inverse.first, inverse.last, 219, 443, 7}},
                  .forward = {{forward.first, forward.last, 426, 682, 4}, {at(16), at(4), 682, 896}}},
                 sign, rows);
}

/// Span 0 of a level carries no rows, and the levels that go together give each residue its burst.
constexpr Member member(Sign sign, int rows, int lines, int tail) {
  Member member = scratch_member(sign, rows, 32768, lines, tail);
  if (own_split(sign, rows, tail).any()) member = with_runs(member, own_split(sign, rows, tail));
  return with_order(placed(member, {.first_blocks_empty = true, .bursts_by_residue = true}),
                    order_of(sign, rows));
}

template <Sign sign, int rows, int lines, int tail = usual_tail(lines)>
inline constexpr auto kRoutine = kTwoPass<PrefetchVariant, member(sign, rows, lines, tail)>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH32K_ROUTINES(routine)                                        \
  routine(fft_sse2_minus_10485760_p13_l8_c1024, kRoutine<minus, 320, 8>)        \
  routine(fft_sse2_minus_10485760_p13_l2, kRoutine<minus, 320, 2>)              \
  routine(fft_sse2_minus_12582912_p13_l8_c2048, kRoutine<minus, 384, 8>)        \
  routine(fft_sse2_minus_12582912_p13_l4_c1024, kRoutine<minus, 384, 4>)        \
  routine(fft_sse2_minus_12582912_p13_l2, kRoutine<minus, 384, 2>)              \
  routine(fft_sse2_minus_14680064_p13_l8_c2048, kRoutine<minus, 448, 8>)        \
  routine(fft_sse2_minus_14680064_p13_l4_c1024, kRoutine<minus, 448, 4>)        \
  routine(fft_sse2_minus_14680064_p13_l2, kRoutine<minus, 448, 2>)              \
  routine(fft_sse2_minus_16777216_p13_l8_c2048, kRoutine<minus, 512, 8>)        \
  routine(fft_sse2_minus_16777216_p13_l4_c1024, kRoutine<minus, 512, 4>)        \
  routine(fft_sse2_minus_16777216_p13_l2, kRoutine<minus, 512, 2>)              \
  routine(fft_sse2_minus_20971520_p13_l4_c1024, kRoutine<minus, 640, 4>)        \
  routine(fft_sse2_minus_20971520_p13_l2, kRoutine<minus, 640, 2>)              \
  routine(fft_sse2_minus_25165824_p13_l4_c2048, kRoutine<minus, 768, 4>)        \
  routine(fft_sse2_minus_25165824_p13_l2_c1024, kRoutine<minus, 768, 2>)        \
  routine(fft_sse2_minus_25165824_p13_l2, kRoutine<minus, 768, 2, kShortRows>)  \
  routine(fft_sse2_minus_29360128_p13_l4_c2048, kRoutine<minus, 896, 4>)        \
  routine(fft_sse2_minus_29360128_p13_l2_c1024, kRoutine<minus, 896, 2>)        \
  routine(fft_sse2_minus_29360128_p13_l2, kRoutine<minus, 896, 2, kShortRows>)  \
  routine(fft_sse2_minus_33554432_p13_l4_c2048, kRoutine<minus, 1024, 4>)       \
  routine(fft_sse2_minus_33554432_p13_l2_c1024, kRoutine<minus, 1024, 2>)       \
  routine(fft_sse2_minus_33554432_p13_l2, kRoutine<minus, 1024, 2, kShortRows>) \
                                                                                \
  routine(fft_sse2_plus_12582912_p13_l4_c1024, kRoutine<plus, 384, 4>)          \
  routine(fft_sse2_plus_12582912_p13_l2, kRoutine<plus, 384, 2>)                \
  routine(fft_sse2_plus_16777216_p13_l4_c1024, kRoutine<plus, 512, 4>)          \
  routine(fft_sse2_plus_16777216_p13_l2, kRoutine<plus, 512, 2>)                \
  routine(fft_sse2_plus_25165824_p13_l4_c2048, kRoutine<plus, 768, 4>)          \
  routine(fft_sse2_plus_25165824_p13_l2_c1024, kRoutine<plus, 768, 2>)          \
  routine(fft_sse2_plus_25165824_p13_l2, kRoutine<plus, 768, 2, kShortRows>)    \
  routine(fft_sse2_plus_33554432_p13_l4_c2048, kRoutine<plus, 1024, 4>)         \
  routine(fft_sse2_plus_33554432_p13_l2_c1024, kRoutine<plus, 1024, 2>)         \
  routine(fft_sse2_plus_33554432_p13_l2, kRoutine<plus, 1024, 2, kShortRows>)
// clang-format on

VOK_SCRATCH32K_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch32k
