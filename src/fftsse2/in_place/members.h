// The two-pass routines that transform their columns in place: rows of 1024 and of 8192 doubles.
//
// Each comes as a pair of twins, which differ in their variant alone.
#pragma once

#include "fftsse2/two_pass/member.h"

namespace vok::sse2::in_place {

constexpr Member short_rows(Sign sign, int rows, InPlaceLookAhead ahead) {
  return {.sign = sign,
          .rows = rows,
          .chunks = 1,
          .lines = 8,
          .tail = 896,
          .storage = Storage::in_place,
          .in_place_ahead = ahead};
}

constexpr Member long_rows(Sign sign, int rows, InPlaceLookAhead ahead) {
  return {.sign = sign,
          .rows = rows,
          .chunks = 8,
          .lines = 8,
          .tail = 0,
          .storage = Storage::in_place,
          .in_place_ahead = ahead};
}

// The members with steps that leave out some rows or all.
inline constexpr InPlaceLookAhead kFiveRows = {0, 2, {{false, 2, 0}}};
inline constexpr InPlaceLookAhead kFortyEightRows = {2, 0, {{true, 3, 0b1010}, {false, 1, 0b0101}}};
inline constexpr InPlaceLookAhead kSixtyFourRows = {
    4, 0, {{true, 2, 0b0101}, {false, 1, 0b0101}, {false, 3, 0b1010}}};

#define VOK_TWINS(name, suffix, shape, sign, ...)                                                 \
  inline constexpr auto name##suffix = kTwoPass<PrefetchVariant, shape(Sign::sign, __VA_ARGS__)>; \
  inline constexpr auto name##_3dn##suffix = kTwoPass<ThreeDNowVariant, shape(Sign::sign, __VA_ARGS__)>

// The name and what follows the twin's "_3dn" in it, the shape, the sign, the rows, and how many rows down
// the first forward and the first inverse level look.
VOK_TWINS(fft_sse2_minus_10240_p8_l8, , short_rows, minus, 10, {1, 3});
VOK_TWINS(fft_sse2_minus_12288_p8_l8, , short_rows, minus, 12, {1, 1});
VOK_TWINS(fft_sse2_minus_14336_p8_l8, , short_rows, minus, 14, {1, 3});
VOK_TWINS(fft_sse2_minus_16384_p8_l8, , short_rows, minus, 16, {4, 3});
VOK_TWINS(fft_sse2_minus_20480_p8_l8, , short_rows, minus, 20, {1, 6});
VOK_TWINS(fft_sse2_minus_24576_p8_l8, , short_rows, minus, 24, {1, 6});
VOK_TWINS(fft_sse2_minus_28672_p8_l8, , short_rows, minus, 28, {1, 6});
VOK_TWINS(fft_sse2_minus_32768_p8_l8, , short_rows, minus, 32, {4, 6});
VOK_TWINS(fft_sse2_plus_12288_p8_l8, , short_rows, plus, 12, {1, 1});
VOK_TWINS(fft_sse2_plus_16384_p8_l8, , short_rows, plus, 16, {4, 3});
VOK_TWINS(fft_sse2_plus_24576_p8_l8, , short_rows, plus, 24, {1, 6});
VOK_TWINS(fft_sse2_plus_32768_p8_l8, , short_rows, plus, 32, {4, 6});

VOK_TWINS(fft_sse2_minus_40960_p11_l8, , long_rows, minus, 5, kFiveRows);
VOK_TWINS(fft_sse2_minus_49152_p11_l8, , long_rows, minus, 6, {1, 2});
VOK_TWINS(fft_sse2_minus_57344_p11_l8, , long_rows, minus, 7, {0, 2});
VOK_TWINS(fft_sse2_minus_65536_p11_l8, , long_rows, minus, 8, {2, 2});
VOK_TWINS(fft_sse2_minus_81920_p11_l8, , long_rows, minus, 10, {1, 3});
VOK_TWINS(fft_sse2_minus_98304_p11_l8, , long_rows, minus, 12, {1, 1});
VOK_TWINS(fft_sse2_minus_114688_p11_l8, , long_rows, minus, 14, {0, 3});
VOK_TWINS(fft_sse2_minus_131072_p11_l8, , long_rows, minus, 16, {4, 3});
VOK_TWINS(fft_sse2_plus_49152_p11_l8, , long_rows, plus, 6, {1, 2});
VOK_TWINS(fft_sse2_plus_65536_p11_l8, , long_rows, plus, 8, {2, 2});
VOK_TWINS(fft_sse2_plus_98304_p11_l8, , long_rows, plus, 12, {1, 0});
VOK_TWINS(fft_sse2_plus_131072_p11_l8, , long_rows, plus, 16, {4, 3});

// No table entry names these: the scratch routines serve their lengths.
VOK_TWINS(fft_sse2_plus_196608_p11, _unref, long_rows, plus, 24, {1, 6});
VOK_TWINS(fft_sse2_plus_262144_p11, _unref, long_rows, plus, 32, {4, 6});
VOK_TWINS(fft_sse2_plus_393216_p11, _unref, long_rows, plus, 48, kFortyEightRows);
VOK_TWINS(fft_sse2_plus_524288_p11, _unref, long_rows, plus, 64, kSixtyFourRows);

#undef VOK_TWINS

}  // namespace vok::sse2::in_place
