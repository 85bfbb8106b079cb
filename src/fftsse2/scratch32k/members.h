// The scratch routines with rows of 32768 doubles for processors without 3DNow: 10M to 32M.
#pragma once

#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch32k {

using enum fft_sign;

/// Span 0 of a level carries no rows, and the levels that go together give each residue its burst.
constexpr Member member(Sign sign, int rows, int lines, int tail) {
  return placed(scratch_member(sign, rows, 32768, lines, tail),
                {.first_blocks_empty = true, .bursts_by_residue = true});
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
