// The scratch routines with rows of 4096 doubles: 160K to 768K.
#pragma once

#include "fftsse2/two_pass/member.h"

namespace vok::sse2::scratch4k {

// The look-ahead depends only on the sign and the rows. Inverse runs, then forward runs.
inline constexpr ScratchLookAhead kMinus40 = {{{0, 10, 2}}, {{20, 5, 4}}};
inline constexpr ScratchLookAhead kMinus48 = {{{0, 12, 2}}, {{24, 6, 4}}};
inline constexpr ScratchLookAhead kMinus56 = {{{0, 14, 2}}, {{28, 7, 4}}};
inline constexpr ScratchLookAhead kMinus64 = {{{0, 16, 2}}, {{32, 8, 4}}};
inline constexpr ScratchLookAhead kMinus80 = {{{0, 1, 18}, {18, 3, 8}}, {{40, 10, 4}}};
inline constexpr ScratchLookAhead kMinus96 = {{{0, 1, 22}, {22, 3, 8}}, {{44, 13, 4}}};
inline constexpr ScratchLookAhead kMinus112 = {{{0, 1, 26}, {22, 5, 8}}, {{56, 14, 4}}};
inline constexpr ScratchLookAhead kMinus128 = {{{0, 1, 32}, {32, 4, 8}}, {{64, 16, 4}}};
inline constexpr ScratchLookAhead kPlus48 = {{{0, 1, 26}}, {{26, 1, 22}}};
inline constexpr ScratchLookAhead kPlus64 = {{{0, 1, 32}}, {{32, 1, 32}}};
inline constexpr ScratchLookAhead kPlus96 = {{{0, 1, 56}}, {{56, 1, 40}}};
inline constexpr ScratchLookAhead kPlus128 = {{{0, 1, 64}}, {{64, 1, 64}}};

template <class V, Sign sign, int rows, int lines, int tail, const ScratchLookAhead* ahead>
inline constexpr auto kRoutine = kTwoPass<V, Member{.sign = sign,
                                                    .rows = rows,
                                                    .chunks = 4,
                                                    .lines = lines,
                                                    .tail = tail,
                                                    .storage = Storage::scratch,
                                                    .scratch_ahead = ahead}>;

using Pf = PrefetchVariant;
using Dn = ThreeDNowVariant;
using enum Sign;

// The variant, the sign, the rows, the lines of a group, the tail of a row and the look-ahead.
inline constexpr auto fft_sse2_minus_163840_p10_l4 = kRoutine<Pf, minus, 40, 4, 0, &kMinus40>;
inline constexpr auto fft_sse2_minus_196608_p10_l8_c256 = kRoutine<Pf, minus, 48, 8, 512, &kMinus48>;
inline constexpr auto fft_sse2_minus_196608_p10_l2 = kRoutine<Pf, minus, 48, 2, 256, &kMinus48>;
inline constexpr auto fft_sse2_minus_229376_p10_l8_c256 = kRoutine<Pf, minus, 56, 8, 512, &kMinus56>;
inline constexpr auto fft_sse2_minus_229376_p10_l4 = kRoutine<Pf, minus, 56, 4, 0, &kMinus56>;
inline constexpr auto fft_sse2_minus_262144_p10_l8_c256 = kRoutine<Pf, minus, 64, 8, 512, &kMinus64>;
inline constexpr auto fft_sse2_minus_262144_p10_l4 = kRoutine<Pf, minus, 64, 4, 0, &kMinus64>;
inline constexpr auto fft_sse2_minus_327680_p10_l8_c256 = kRoutine<Pf, minus, 80, 8, 512, &kMinus80>;
inline constexpr auto fft_sse2_minus_327680_p10_l2 = kRoutine<Pf, minus, 80, 2, 256, &kMinus80>;
inline constexpr auto fft_sse2_minus_393216_p10_l8_c256 = kRoutine<Pf, minus, 96, 8, 512, &kMinus96>;
inline constexpr auto fft_sse2_minus_393216_p10_l4 = kRoutine<Pf, minus, 96, 4, 0, &kMinus96>;
inline constexpr auto fft_sse2_minus_458752_p10_l8_c512 = kRoutine<Pf, minus, 112, 8, 512, &kMinus112>;
inline constexpr auto fft_sse2_minus_458752_p10_l4 = kRoutine<Pf, minus, 112, 4, 0, &kMinus112>;
inline constexpr auto fft_sse2_minus_524288_p10_l8_c512 = kRoutine<Pf, minus, 128, 8, 512, &kMinus128>;
inline constexpr auto fft_sse2_minus_524288_p10_l4 = kRoutine<Pf, minus, 128, 4, 0, &kMinus128>;
inline constexpr auto fft_sse2_minus_786432_p10_l2 = kRoutine<Pf, minus, 192, 2, -128, nullptr>;
inline constexpr auto fft_sse2_plus_196608_p10_l2 = kRoutine<Pf, plus, 48, 2, 256, &kPlus48>;
inline constexpr auto fft_sse2_plus_262144_p10_l8_c256 = kRoutine<Pf, plus, 64, 8, 512, &kPlus64>;
inline constexpr auto fft_sse2_plus_262144_p10_l4 = kRoutine<Pf, plus, 64, 4, 0, &kPlus64>;
inline constexpr auto fft_sse2_plus_393216_p10_l8_c512 = kRoutine<Pf, plus, 96, 8, 512, &kPlus96>;
inline constexpr auto fft_sse2_plus_393216_p10_l4 = kRoutine<Pf, plus, 96, 4, 0, &kPlus96>;
inline constexpr auto fft_sse2_plus_524288_p10_l8_c512 = kRoutine<Pf, plus, 128, 8, 512, &kPlus128>;
inline constexpr auto fft_sse2_plus_524288_p10_l4 = kRoutine<Pf, plus, 128, 4, 0, &kPlus128>;

inline constexpr auto fft_sse2_minus_163840_p10_l4_3dn = kRoutine<Dn, minus, 40, 4, 0, &kMinus40>;
inline constexpr auto fft_sse2_minus_196608_p10_l4_3dn = kRoutine<Dn, minus, 48, 4, 0, &kMinus48>;
inline constexpr auto fft_sse2_minus_229376_p10_l4_3dn = kRoutine<Dn, minus, 56, 4, 0, &kMinus56>;
inline constexpr auto fft_sse2_minus_262144_p10_l4_3dn = kRoutine<Dn, minus, 64, 4, 0, &kMinus64>;
inline constexpr auto fft_sse2_minus_327680_p10_l2_3dn = kRoutine<Dn, minus, 80, 2, 256, &kMinus80>;
inline constexpr auto fft_sse2_minus_393216_p10_l2_3dn = kRoutine<Dn, minus, 96, 2, 256, &kMinus96>;
inline constexpr auto fft_sse2_minus_458752_p10_l2_3dn = kRoutine<Dn, minus, 112, 2, 256, &kMinus112>;
inline constexpr auto fft_sse2_minus_524288_p10_l2_3dn = kRoutine<Dn, minus, 128, 2, 256, &kMinus128>;
inline constexpr auto fft_sse2_plus_196608_p10_l4_3dn = kRoutine<Dn, plus, 48, 4, 0, &kPlus48>;
inline constexpr auto fft_sse2_plus_262144_p10_l2_3dn = kRoutine<Dn, plus, 64, 2, 256, &kPlus64>;
inline constexpr auto fft_sse2_plus_393216_p10_l2_3dn = kRoutine<Dn, plus, 96, 2, 256, &kPlus96>;
inline constexpr auto fft_sse2_plus_524288_p10_l2_3dn = kRoutine<Dn, plus, 128, 2, 256, &kPlus128>;

}  // namespace vok::sse2::scratch4k
