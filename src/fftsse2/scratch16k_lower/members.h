// The scratch routines with rows of 16384 doubles for processors without 3DNow: 640K to 3.5M.
#pragma once

#include "fftsse2/scratch16k_upper/members.h"
#include "fftsse2/scratch8k/order.h"
#include "fftsse2/scratch8k/placement.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch16k_lower {

using enum fft_sign;

// Builds a routine's description at compile time, from the inside out: the base scratch member for
// rows of 16384 doubles, then its look-ahead placement, then its level order. Placement and order
// both come from the scratch8k tables, so a change there reaches these routines too. Placement
// depends on the row count alone, order on sign and row count, and the line count enters only
// through the base member. The transform length is rows times 16384, so 40 rows give 655360. The
// list's entries of 192 and 224 rows take scratch16k_upper's template of the same name, so edits
// here leave them unchanged.
template <Sign sign, int rows, int lines>
inline constexpr auto kRoutine =
    kTwoPass<PrefetchVariant,
             with_order(placed(scratch_member(sign, rows, 16384, lines), scratch8k::placement_of(rows)),
                        scratch8k::order_of(sign, rows))>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH16K_LOWER_ROUTINES(routine)                                            \
  routine(fft_sse2_minus_655360_p12_l4_c1024, kRoutine<minus, 40, 4>)                     \
  routine(fft_sse2_minus_786432_p12_l4_c1024, kRoutine<minus, 48, 4>)                     \
  routine(fft_sse2_minus_917504_p12_l4_c1024, kRoutine<minus, 56, 4>)                     \
  routine(fft_sse2_minus_1048576_p12_l2_c1024, kRoutine<minus, 64, 2>)                    \
  routine(fft_sse2_minus_1310720_p12_l8_c257, kRoutine<minus, 80, 8>)                     \
  routine(fft_sse2_minus_1572864_p12_l8_c512, kRoutine<minus, 96, 8>)                     \
  routine(fft_sse2_minus_1572864_p12_l2_c257, kRoutine<minus, 96, 2>)                     \
  routine(fft_sse2_minus_1835008_p12_l8_c512, kRoutine<minus, 112, 8>)                    \
  routine(fft_sse2_minus_1835008_p12_l2_c257, kRoutine<minus, 112, 2>)                    \
  routine(fft_sse2_minus_2097152_p12_l8_c512, kRoutine<minus, 128, 8>)                    \
  routine(fft_sse2_minus_2097152_p12_l2_c257, kRoutine<minus, 128, 2>)                    \
  routine(fft_sse2_minus_2097152_p12_l4_c256, kRoutine<minus, 128, 4>)                    \
  routine(fft_sse2_minus_2621440_p12_l8_c512, kRoutine<minus, 160, 8>)                    \
  routine(fft_sse2_minus_2621440_p12_l2, kRoutine<minus, 160, 2>)                         \
                                                                                          \
  routine(fft_sse2_plus_786432_p12_l4_c1024, kRoutine<plus, 48, 4>)                       \
  routine(fft_sse2_plus_1048576_p12_l8_c2048, kRoutine<plus, 64, 8>)                      \
  routine(fft_sse2_plus_1048576_p12_l2_c257, kRoutine<plus, 64, 2>)                       \
  routine(fft_sse2_plus_1572864_p12_l8_c512, kRoutine<plus, 96, 8>)                       \
  routine(fft_sse2_plus_1572864_p12_l2_c257, kRoutine<plus, 96, 2>)                       \
  routine(fft_sse2_plus_2097152_p12_l8_c512, kRoutine<plus, 128, 8>)                      \
  routine(fft_sse2_plus_2097152_p12_l2_c256, kRoutine<plus, 128, 2>)                      \
                                                                                          \
  /* From 3M on they look ahead like the longer ones. */                                  \
  routine(fft_sse2_minus_3145728_p12_l8_c512, scratch16k_upper::kRoutine<minus, 192, 8>)  \
  routine(fft_sse2_minus_3145728_p12_l2, scratch16k_upper::kRoutine<minus, 192, 2>)       \
  routine(fft_sse2_minus_3670016_p12_l8_c1024, scratch16k_upper::kRoutine<minus, 224, 8>) \
  routine(fft_sse2_minus_3670016_p12_l4_c512, scratch16k_upper::kRoutine<minus, 224, 4>)  \
  routine(fft_sse2_minus_3670016_p12_l2, scratch16k_upper::kRoutine<minus, 224, 2>)       \
                                                                                          \
  routine(fft_sse2_plus_3145728_p12_l8_c1024, scratch16k_upper::kRoutine<plus, 192, 8>)   \
  routine(fft_sse2_plus_3145728_p12_l4_c512, scratch16k_upper::kRoutine<plus, 192, 4>)    \
  routine(fft_sse2_plus_3145728_p12_l2, scratch16k_upper::kRoutine<plus, 192, 2>)
// clang-format on

VOK_SCRATCH16K_LOWER_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch16k_lower
