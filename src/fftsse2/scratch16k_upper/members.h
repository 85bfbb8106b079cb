// The scratch routines with rows of 16384 doubles for processors without 3DNow: 4M to 8M.
#pragma once

#include "fftsse2/scratch16k_upper/order.h"
#include "fftsse2/scratch16k_upper/placement.h"
#include "fftsse2/two_pass/scratch_member.h"

namespace vok::sse2::scratch16k_upper {

using enum fft_sign;

constexpr Member member(Sign sign, int rows, int lines) {
  // A level's real block carries no rows, a row is requested after the work of its step, and the levels
  // that go together request each row after the one that it waits for. A row's line pairs are requested
  // over the lines of its step, the last at its end: in one set, each once the set has done it.
  Member member = placed(with_sparse_touches(scratch_member(sign, rows, 16384, lines)),
                         {.first_blocks_empty = true,
                          .requests_after_work = true,
                          .loops = kStripes,
                          .loop_count = std::size(kStripes),
                          .pieces = Pieces::spread});
  member.scratch_ahead.past_lone_group = true;
  return with_order(member, order_of(sign, rows));
}

template <Sign sign, int rows, int lines>
inline constexpr auto kRoutine = kTwoPass<PrefetchVariant, member(sign, rows, lines)>;

/// The routines, as `routine(name, value)` each: declared here, and defined in members.cpp.
// clang-format off
#define VOK_SCRATCH16K_UPPER_ROUTINES(routine)                          \
  routine(fft_sse2_minus_4194304_p12_l8_c1024, kRoutine<minus, 256, 8>) \
  routine(fft_sse2_minus_4194304_p12_l4_c512, kRoutine<minus, 256, 4>)  \
  routine(fft_sse2_minus_4194304_p12_l2, kRoutine<minus, 256, 2>)       \
  routine(fft_sse2_minus_5242880_p12_l8_c1024, kRoutine<minus, 320, 8>) \
  routine(fft_sse2_minus_5242880_p12_l2, kRoutine<minus, 320, 2>)       \
  routine(fft_sse2_minus_6291456_p12_l8_c2048, kRoutine<minus, 384, 8>) \
  routine(fft_sse2_minus_6291456_p12_l4_c1024, kRoutine<minus, 384, 4>) \
  routine(fft_sse2_minus_6291456_p12_l2, kRoutine<minus, 384, 2>)       \
  routine(fft_sse2_minus_7340032_p12_l8_c2048, kRoutine<minus, 448, 8>) \
  routine(fft_sse2_minus_7340032_p12_l4_c1024, kRoutine<minus, 448, 4>) \
  routine(fft_sse2_minus_7340032_p12_l2, kRoutine<minus, 448, 2>)       \
  routine(fft_sse2_minus_8388608_p12_l8_c2048, kRoutine<minus, 512, 8>) \
  routine(fft_sse2_minus_8388608_p12_l4_c1024, kRoutine<minus, 512, 4>) \
  routine(fft_sse2_minus_8388608_p12_l2, kRoutine<minus, 512, 2>)       \
                                                                        \
  routine(fft_sse2_plus_4194304_p12_l8_c1024, kRoutine<plus, 256, 8>)   \
  routine(fft_sse2_plus_4194304_p12_l4_c512, kRoutine<plus, 256, 4>)    \
  routine(fft_sse2_plus_4194304_p12_l2, kRoutine<plus, 256, 2>)         \
  routine(fft_sse2_plus_6291456_p12_l8_c2048, kRoutine<plus, 384, 8>)   \
  routine(fft_sse2_plus_6291456_p12_l4_c1024, kRoutine<plus, 384, 4>)   \
  routine(fft_sse2_plus_6291456_p12_l2, kRoutine<plus, 384, 2>)         \
  routine(fft_sse2_plus_8388608_p12_l8_c2048, kRoutine<plus, 512, 8>)   \
  routine(fft_sse2_plus_8388608_p12_l4_c1024, kRoutine<plus, 512, 4>)   \
  routine(fft_sse2_plus_8388608_p12_l2, kRoutine<plus, 512, 2>)
// clang-format on

VOK_SCRATCH16K_UPPER_ROUTINES(VOK_DECLARE_TWO_PASS)

}  // namespace vok::sse2::scratch16k_upper
