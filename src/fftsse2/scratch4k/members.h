// The scratch routines with rows of 4096 doubles: 160K to 768K.
#pragma once

#include "fftsse2/scratch4k/order.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch4k {

using enum fft_sign;

/// The levels that go together run by residues of their rows, line pair by line pair (order.h), each residue
/// with its burst. A minus loop requests a line pair of its rows with each line pair of its work; a plus
/// loop, whose step may take several sets, with each of as many equal shares of the step's lines.
constexpr Member member(Sign sign, int rows, int lines, int tail) {
  return with_order(placed(scratch_member(sign, rows, 4096, lines, tail),
                           {.bursts_by_residue = true,
                            .pieces = sign == Sign::minus ? Pieces::before_pairs : Pieces::before_shares}),
                    order_of(sign, rows));
}

template <Sign sign, int rows, int lines, int tail>
inline constexpr auto kPrefetching = kTwoPass<PrefetchVariant, member(sign, rows, lines, tail)>;
template <Sign sign, int rows, int lines, int tail>
inline constexpr auto kThreeDNow = kTwoPass<ThreeDNowVariant, member(sign, rows, lines, tail)>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH4K_ROUTINES(routine)                                          \
  routine(fft_sse2_minus_163840_p10_l4, kPrefetching<minus, 40, 4, 0>)           \
  routine(fft_sse2_minus_196608_p10_l8_c256, kPrefetching<minus, 48, 8, 512>)    \
  routine(fft_sse2_minus_196608_p10_l2, kPrefetching<minus, 48, 2, 256>)         \
  routine(fft_sse2_minus_229376_p10_l8_c256, kPrefetching<minus, 56, 8, 512>)    \
  routine(fft_sse2_minus_229376_p10_l4, kPrefetching<minus, 56, 4, 0>)           \
  routine(fft_sse2_minus_262144_p10_l8_c256, kPrefetching<minus, 64, 8, 512>)    \
  routine(fft_sse2_minus_262144_p10_l4, kPrefetching<minus, 64, 4, 0>)           \
  routine(fft_sse2_minus_327680_p10_l8_c256, kPrefetching<minus, 80, 8, 512>)    \
  routine(fft_sse2_minus_327680_p10_l2, kPrefetching<minus, 80, 2, 256>)         \
  routine(fft_sse2_minus_393216_p10_l8_c256, kPrefetching<minus, 96, 8, 512>)    \
  routine(fft_sse2_minus_393216_p10_l4, kPrefetching<minus, 96, 4, 0>)           \
  routine(fft_sse2_minus_458752_p10_l8_c512, kPrefetching<minus, 112, 8, 512>)   \
  routine(fft_sse2_minus_458752_p10_l4, kPrefetching<minus, 112, 4, 0>)          \
  routine(fft_sse2_minus_524288_p10_l8_c512, kPrefetching<minus, 128, 8, 512>)   \
  routine(fft_sse2_minus_524288_p10_l4, kPrefetching<minus, 128, 4, 0>)          \
  routine(fft_sse2_minus_786432_p10_l2, kPrefetching<minus, 192, 2, kShortRows>) \
                                                                                 \
  routine(fft_sse2_plus_196608_p10_l2, kPrefetching<plus, 48, 2, 256>)           \
  routine(fft_sse2_plus_262144_p10_l8_c256, kPrefetching<plus, 64, 8, 512>)      \
  routine(fft_sse2_plus_262144_p10_l4, kPrefetching<plus, 64, 4, 0>)             \
  routine(fft_sse2_plus_393216_p10_l8_c512, kPrefetching<plus, 96, 8, 512>)      \
  routine(fft_sse2_plus_393216_p10_l4, kPrefetching<plus, 96, 4, 0>)             \
  routine(fft_sse2_plus_524288_p10_l8_c512, kPrefetching<plus, 128, 8, 512>)     \
  routine(fft_sse2_plus_524288_p10_l4, kPrefetching<plus, 128, 4, 0>)            \
                                                                                 \
  routine(fft_sse2_minus_163840_p10_l4_3dn, kThreeDNow<minus, 40, 4, 0>)         \
  routine(fft_sse2_minus_196608_p10_l4_3dn, kThreeDNow<minus, 48, 4, 0>)         \
  routine(fft_sse2_minus_229376_p10_l4_3dn, kThreeDNow<minus, 56, 4, 0>)         \
  routine(fft_sse2_minus_262144_p10_l4_3dn, kThreeDNow<minus, 64, 4, 0>)         \
  routine(fft_sse2_minus_327680_p10_l2_3dn, kThreeDNow<minus, 80, 2, 256>)       \
  routine(fft_sse2_minus_393216_p10_l2_3dn, kThreeDNow<minus, 96, 2, 256>)       \
  routine(fft_sse2_minus_458752_p10_l2_3dn, kThreeDNow<minus, 112, 2, 256>)      \
  routine(fft_sse2_minus_524288_p10_l2_3dn, kThreeDNow<minus, 128, 2, 256>)      \
                                                                                 \
  routine(fft_sse2_plus_196608_p10_l4_3dn, kThreeDNow<plus, 48, 4, 0>)           \
  routine(fft_sse2_plus_262144_p10_l2_3dn, kThreeDNow<plus, 64, 2, 256>)         \
  routine(fft_sse2_plus_393216_p10_l2_3dn, kThreeDNow<plus, 96, 2, 256>)         \
  routine(fft_sse2_plus_524288_p10_l2_3dn, kThreeDNow<plus, 128, 2, 256>)
// clang-format on

VOK_SCRATCH4K_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch4k
