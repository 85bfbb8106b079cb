// The scratch routines with rows of 16384 doubles for processors with 3DNow: 640K to 8M.
#pragma once

#include "fftsse2/scratch16k_3dn/order.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch16k_3dn {

using enum fft_sign;

/// A set touches its rows before its butterflies and requests them after them, so that a request follows its
/// row's touch by the set's work and never holds up the butterflies that it came with.
constexpr Member member(Sign sign, int rows, int lines) {
  Member member = scratch_member(sign, rows, 16384, lines);
  member.scratch_ahead.radix8_next_lines = true;
  // The minus routines of 112 rows walk each of their first 62 rows once, where the other families go back.
  if (sign == minus && rows == 112) {
    ScratchLookAhead runs = member.scratch_ahead;
    runs.inverse[1].end = 22;
    member = with_runs(member, runs);
  }
  return with_order(placed(member, {.requests_after_work = true}), order_of(sign, rows));
}

template <Sign sign, int rows, int lines>
inline constexpr auto kRoutine = kTwoPass<ThreeDNowVariant, member(sign, rows, lines)>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH16K_3DN_ROUTINES(routine)                                \
  routine(fft_sse2_minus_655360_p12_l4_3dn, kRoutine<minus, 40, 4>)         \
  routine(fft_sse2_minus_786432_p12_l4_3dn, kRoutine<minus, 48, 4>)         \
  routine(fft_sse2_minus_917504_p12_l4_c1024_3dn, kRoutine<minus, 56, 4>)   \
  routine(fft_sse2_minus_917504_p12_l2_3dn, kRoutine<minus, 56, 2>)         \
  routine(fft_sse2_minus_1048576_p12_l4_c1024_3dn, kRoutine<minus, 64, 4>)  \
  routine(fft_sse2_minus_1048576_p12_l2_3dn, kRoutine<minus, 64, 2>)        \
  routine(fft_sse2_minus_1310720_p12_l2_3dn, kRoutine<minus, 80, 2>)        \
  routine(fft_sse2_minus_1572864_p12_l2_3dn, kRoutine<minus, 96, 2>)        \
  routine(fft_sse2_minus_1835008_p12_l2_3dn, kRoutine<minus, 112, 2>)       \
  routine(fft_sse2_minus_2097152_p12_l2_3dn, kRoutine<minus, 128, 2>)       \
  routine(fft_sse2_minus_2621440_p12_l2_3dn, kRoutine<minus, 160, 2>)       \
  routine(fft_sse2_minus_3145728_p12_l2_3dn, kRoutine<minus, 192, 2>)       \
  routine(fft_sse2_minus_3670016_p12_l2_3dn, kRoutine<minus, 224, 2>)       \
  routine(fft_sse2_minus_4194304_p12_l2_3dn, kRoutine<minus, 256, 2>)       \
  routine(fft_sse2_minus_5242880_p12_l8_c1024_3dn, kRoutine<minus, 320, 8>) \
  routine(fft_sse2_minus_5242880_p12_l2_3dn, kRoutine<minus, 320, 2>)       \
  routine(fft_sse2_minus_6291456_p12_l8_c1024_3dn, kRoutine<minus, 384, 8>) \
  routine(fft_sse2_minus_6291456_p12_l2_3dn, kRoutine<minus, 384, 2>)       \
  routine(fft_sse2_minus_7340032_p12_l8_c1024_3dn, kRoutine<minus, 448, 8>) \
  routine(fft_sse2_minus_7340032_p12_l2_3dn, kRoutine<minus, 448, 2>)       \
  routine(fft_sse2_minus_8388608_p12_l8_c1024_3dn, kRoutine<minus, 512, 8>) \
  routine(fft_sse2_minus_8388608_p12_l2_3dn, kRoutine<minus, 512, 2>)       \
                                                                            \
  routine(fft_sse2_plus_786432_p12_l4_3dn, kRoutine<plus, 48, 4>)           \
  routine(fft_sse2_plus_1048576_p12_l2_3dn, kRoutine<plus, 64, 2>)          \
  routine(fft_sse2_plus_1572864_p12_l2_3dn, kRoutine<plus, 96, 2>)          \
  routine(fft_sse2_plus_2097152_p12_l2_3dn, kRoutine<plus, 128, 2>)         \
  routine(fft_sse2_plus_3145728_p12_l2_3dn, kRoutine<plus, 192, 2>)         \
  routine(fft_sse2_plus_4194304_p12_l2_3dn, kRoutine<plus, 256, 2>)         \
  routine(fft_sse2_plus_6291456_p12_l8_c1024_3dn, kRoutine<plus, 384, 8>)   \
  routine(fft_sse2_plus_6291456_p12_l2_3dn, kRoutine<plus, 384, 2>)         \
  routine(fft_sse2_plus_8388608_p12_l8_c1024_3dn, kRoutine<plus, 512, 8>)   \
  routine(fft_sse2_plus_8388608_p12_l2_3dn, kRoutine<plus, 512, 2>)         \
                                                                            \
  /* No table entry names this one. */                                      \
  routine(fft_sse2_plus_3145728_p12_3dn_unref, kRoutine<plus, 192, 8>)
// clang-format on

VOK_SCRATCH16K_3DN_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch16k_3dn
