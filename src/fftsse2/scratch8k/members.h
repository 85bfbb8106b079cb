// The scratch routines with rows of 8192 doubles: 640K to 2M.
#pragma once

#include "fftsse2/scratch8k/order.h"
#include "fftsse2/scratch8k/placement.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch8k {

using enum fft_sign;

// The member is built inside out at compile time: the scratch member for rows of 8192 doubles,
// then its look-ahead places, then its level order. A minus row count absent from kMinusOrders
// makes order_of throw, which in this constant expression stops the build; for plus, order_of
// returns an empty order without looking at the rows. placement_of sees only the rows, so both
// signs of one row count get the same placement. For example, <minus, 96, 8, 0> covers 96 * 8192 =
// 786432 doubles, takes Pieces::before_pairs since 96 % 3 == 0, and groups its levels modulo 4
// forward and 8 inverse; 80 rows take Pieces::whole.
template <Sign sign, int rows, int lines, int tail>
inline constexpr auto kRoutine =
    kTwoPass<PrefetchVariant,
             with_order(placed(scratch_member(sign, rows, 8192, lines, tail), placement_of(rows)),
                        order_of(sign, rows))>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH8K_ROUTINES(routine)                                       \
  routine(fft_sse2_minus_655360_p11_l8_c256, kRoutine<minus, 80, 8, 0>)       \
  routine(fft_sse2_minus_655360_p11_l2, kRoutine<minus, 80, 2, 256>)          \
  routine(fft_sse2_minus_786432_p11_l8_c257, kRoutine<minus, 96, 8, 0>)       \
  routine(fft_sse2_minus_786432_p11_l4_c256, kRoutine<minus, 96, 4, 512>)     \
  routine(fft_sse2_minus_917504_p11_l8_c257, kRoutine<minus, 112, 8, 0>)      \
  routine(fft_sse2_minus_917504_p11_l4_c256, kRoutine<minus, 112, 4, 512>)    \
  routine(fft_sse2_minus_917504_p11_l2, kRoutine<minus, 112, 2, kShortRows>)  \
  routine(fft_sse2_minus_1048576_p11_l8_c512, kRoutine<minus, 128, 8, 0>)     \
  routine(fft_sse2_minus_1048576_p11_l4_c256, kRoutine<minus, 128, 4, 512>)   \
  routine(fft_sse2_minus_1048576_p11_l2, kRoutine<minus, 128, 2, kShortRows>) \
  routine(fft_sse2_minus_1310720_p11_l4_c256, kRoutine<minus, 160, 4, 512>)   \
  routine(fft_sse2_minus_1310720_p11_l2, kRoutine<minus, 160, 2, kShortRows>) \
  routine(fft_sse2_minus_1572864_p11_l2_c256, kRoutine<minus, 192, 2, 256>)   \
  routine(fft_sse2_minus_1572864_p11_l2, kRoutine<minus, 192, 2, kShortRows>) \
  routine(fft_sse2_minus_1835008_p11_l2_c256, kRoutine<minus, 224, 2, 256>)   \
  routine(fft_sse2_minus_1835008_p11_l2, kRoutine<minus, 224, 2, kShortRows>) \
  routine(fft_sse2_minus_2097152_p11_l2, kRoutine<minus, 256, 2, kShortRows>) \
                                                                              \
  routine(fft_sse2_plus_786432_p11_l8_c512, kRoutine<plus, 96, 8, 0>)         \
  routine(fft_sse2_plus_786432_p11_l4_c256, kRoutine<plus, 96, 4, 512>)       \
  routine(fft_sse2_plus_786432_p11_l2, kRoutine<plus, 96, 2, kShortRows>)     \
  routine(fft_sse2_plus_1048576_p11_l8_c512, kRoutine<plus, 128, 8, 0>)       \
  routine(fft_sse2_plus_1048576_p11_l4_c256, kRoutine<plus, 128, 4, 512>)     \
  routine(fft_sse2_plus_1048576_p11_l2, kRoutine<plus, 128, 2, kShortRows>)   \
  routine(fft_sse2_plus_1572864_p11_l2_c256, kRoutine<plus, 192, 2, 256>)     \
  routine(fft_sse2_plus_1572864_p11_l2, kRoutine<plus, 192, 2, kShortRows>)   \
  routine(fft_sse2_plus_2097152_p11_l2, kRoutine<plus, 256, 2, kShortRows>)
// clang-format on

VOK_SCRATCH8K_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch8k
