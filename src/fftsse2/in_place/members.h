// The two-pass routines that transform their columns in place: rows of 1024 and of 8192 doubles.
#pragma once

#include "fftsse2/two_pass/member.h"

namespace vok::sse2::in_place {

using enum fft_sign;
using Ahead = InPlaceLookAhead;

// Fixes what the members here share, 8 lines and in-place storage, and leaves the rest to the
// caller. It has to stay constexpr, because its result is a template argument of kTwoPass.
constexpr Member in_place_member(Sign sign, int rows, int chunks, int tail, Ahead ahead) {
  return {.sign = sign,
          .rows = rows,
          .chunks = chunks,
          .lines = 8,
          .tail = tail,
          .storage = Storage::in_place,
          .in_place_ahead = ahead};
}

// The length is rows * 1024, as in 10 * 1024 = 10240. The look-ahead is part of the template
// arguments, so two members that differ in nothing else are still separate instantiations.
template <Sign sign, int rows, Ahead ahead>
inline constexpr auto kRows1K = kTwoPass<PrefetchVariant, in_place_member(sign, rows, 1, 896, ahead)>;
// The length is rows * 8192, as in 5 * 8192 = 40960. Look-aheads count rows, so the same number
// spans eight times as many doubles here as in kRows1K.
template <Sign sign, int rows, Ahead ahead>
inline constexpr auto kRows8K = kTwoPass<PrefetchVariant, in_place_member(sign, rows, 8, 0, ahead)>;
/// The same member for processors with 3DNow.
template <const TwoPassRoutine& routine>
inline constexpr auto kTwin = kTwoPass<ThreeDNowVariant, routine.member>;

// The members with steps that leave out some rows or all.
inline constexpr Ahead kFiveRows = {0, 2, {{false, 2, 0}}};
// The look-ahead of the minus member with twelve short rows, {1, 1}, with one special step added.
// The plus member with twelve long rows uses neither, but {1, 0}.
inline constexpr Ahead kTwelveShortRows = {1, 1, {{false, 0, 0b01}}};
// The two masks have no bit in common and together fill all four bits.
inline constexpr Ahead kFortyEightRows = {2, 0, {{true, 3, 0b1010}, {false, 1, 0b0101}}};
inline constexpr Ahead kSixtyFourRows = {4, 0, {{true, 2, 0b0101}, {false, 1, 0b0101}, {false, 3, 0b1010}}};

// The sign, the rows, and how many rows further down the first forward and the first inverse level look.
inline constexpr auto fft_sse2_minus_10240_p8_l8 = kRows1K<minus, 10, Ahead{1, 3}>;
inline constexpr auto fft_sse2_minus_12288_p8_l8 = kRows1K<minus, 12, Ahead{1, 1}>;
inline constexpr auto fft_sse2_minus_14336_p8_l8 = kRows1K<minus, 14, Ahead{1, 3}>;
// With 16 or 32 short rows the first forward level looks 4 rows down; the other row counts of this
// group use 1.
inline constexpr auto fft_sse2_minus_16384_p8_l8 = kRows1K<minus, 16, Ahead{4, 3}>;
inline constexpr auto fft_sse2_minus_20480_p8_l8 = kRows1K<minus, 20, Ahead{1, 6}>;
inline constexpr auto fft_sse2_minus_24576_p8_l8 = kRows1K<minus, 24, Ahead{1, 6}>;
inline constexpr auto fft_sse2_minus_28672_p8_l8 = kRows1K<minus, 28, Ahead{1, 6}>;
inline constexpr auto fft_sse2_minus_32768_p8_l8 = kRows1K<minus, 32, Ahead{4, 6}>;
// The plus members have row counts of the form 2^i or 3 * 2^i only, so 10, 14, 20 and 28 have no
// counterpart among them.
inline constexpr auto fft_sse2_plus_12288_p8_l8 = kRows1K<plus, 12, kTwelveShortRows>;
inline constexpr auto fft_sse2_plus_16384_p8_l8 = kRows1K<plus, 16, Ahead{4, 3}>;
inline constexpr auto fft_sse2_plus_24576_p8_l8 = kRows1K<plus, 24, Ahead{1, 6}>;
inline constexpr auto fft_sse2_plus_32768_p8_l8 = kRows1K<plus, 32, Ahead{4, 6}>;

inline constexpr auto fft_sse2_minus_40960_p11_l8 = kRows8K<minus, 5, kFiveRows>;
inline constexpr auto fft_sse2_minus_49152_p11_l8 = kRows8K<minus, 6, Ahead{1, 2}>;
// A look-ahead of 0 rows for the first forward level; the inverse one still looks 2 rows down.
inline constexpr auto fft_sse2_minus_57344_p11_l8 = kRows8K<minus, 7, Ahead{0, 2}>;
inline constexpr auto fft_sse2_minus_65536_p11_l8 = kRows8K<minus, 8, Ahead{2, 2}>;
inline constexpr auto fft_sse2_minus_81920_p11_l8 = kRows8K<minus, 10, Ahead{1, 3}>;
inline constexpr auto fft_sse2_minus_98304_p11_l8 = kRows8K<minus, 12, Ahead{1, 1}>;
inline constexpr auto fft_sse2_minus_114688_p11_l8 = kRows8K<minus, 14, Ahead{0, 3}>;
inline constexpr auto fft_sse2_minus_131072_p11_l8 = kRows8K<minus, 16, Ahead{4, 3}>;
inline constexpr auto fft_sse2_plus_49152_p11_l8 = kRows8K<plus, 6, Ahead{1, 2}>;
inline constexpr auto fft_sse2_plus_65536_p11_l8 = kRows8K<plus, 8, Ahead{2, 2}>;
// The one member with a plain Ahead whose inverse look-ahead is 0. It is tuned apart from its
// minus counterpart, which has {1, 1}, so the two cannot share a constant.
inline constexpr auto fft_sse2_plus_98304_p11_l8 = kRows8K<plus, 12, Ahead{1, 0}>;
inline constexpr auto fft_sse2_plus_131072_p11_l8 = kRows8K<plus, 16, Ahead{4, 3}>;

// No table entry names these: the scratch routines serve their lengths.
inline constexpr auto fft_sse2_plus_196608_p11_unref = kRows8K<plus, 24, Ahead{1, 6}>;
inline constexpr auto fft_sse2_plus_262144_p11_unref = kRows8K<plus, 32, Ahead{4, 6}>;
// 48 * 8192 = 393216. This member and the next have more rows than any other here, and both
// combine an inverse look-ahead of 0 with special steps.
inline constexpr auto fft_sse2_plus_393216_p11_unref = kRows8K<plus, 48, kFortyEightRows>;
inline constexpr auto fft_sse2_plus_524288_p11_unref = kRows8K<plus, 64, kSixtyFourRows>;

// Each twin reads its whole description from the member it names, so a changed look-ahead or row
// count above carries over without an edit here. The template takes the routine by reference,
// which requires a named object with static storage: a twin has to follow its original, and cannot
// be made from a temporary.
inline constexpr auto fft_sse2_minus_10240_p8_l8_3dn = kTwin<fft_sse2_minus_10240_p8_l8>;
inline constexpr auto fft_sse2_minus_12288_p8_l8_3dn = kTwin<fft_sse2_minus_12288_p8_l8>;
inline constexpr auto fft_sse2_minus_14336_p8_l8_3dn = kTwin<fft_sse2_minus_14336_p8_l8>;
inline constexpr auto fft_sse2_minus_16384_p8_l8_3dn = kTwin<fft_sse2_minus_16384_p8_l8>;
inline constexpr auto fft_sse2_minus_20480_p8_l8_3dn = kTwin<fft_sse2_minus_20480_p8_l8>;
inline constexpr auto fft_sse2_minus_24576_p8_l8_3dn = kTwin<fft_sse2_minus_24576_p8_l8>;
inline constexpr auto fft_sse2_minus_28672_p8_l8_3dn = kTwin<fft_sse2_minus_28672_p8_l8>;
inline constexpr auto fft_sse2_minus_32768_p8_l8_3dn = kTwin<fft_sse2_minus_32768_p8_l8>;
inline constexpr auto fft_sse2_plus_12288_p8_l8_3dn = kTwin<fft_sse2_plus_12288_p8_l8>;
inline constexpr auto fft_sse2_plus_16384_p8_l8_3dn = kTwin<fft_sse2_plus_16384_p8_l8>;
inline constexpr auto fft_sse2_plus_24576_p8_l8_3dn = kTwin<fft_sse2_plus_24576_p8_l8>;
inline constexpr auto fft_sse2_plus_32768_p8_l8_3dn = kTwin<fft_sse2_plus_32768_p8_l8>;
// From here on the twins are those of the rows of 8192 doubles. A twin has the same length and
// sign as its original, so whatever picks between the two must go by the processor.
inline constexpr auto fft_sse2_minus_40960_p11_l8_3dn = kTwin<fft_sse2_minus_40960_p11_l8>;
inline constexpr auto fft_sse2_minus_49152_p11_l8_3dn = kTwin<fft_sse2_minus_49152_p11_l8>;
inline constexpr auto fft_sse2_minus_57344_p11_l8_3dn = kTwin<fft_sse2_minus_57344_p11_l8>;
inline constexpr auto fft_sse2_minus_65536_p11_l8_3dn = kTwin<fft_sse2_minus_65536_p11_l8>;
inline constexpr auto fft_sse2_minus_81920_p11_l8_3dn = kTwin<fft_sse2_minus_81920_p11_l8>;
inline constexpr auto fft_sse2_minus_98304_p11_l8_3dn = kTwin<fft_sse2_minus_98304_p11_l8>;
inline constexpr auto fft_sse2_minus_114688_p11_l8_3dn = kTwin<fft_sse2_minus_114688_p11_l8>;
inline constexpr auto fft_sse2_minus_131072_p11_l8_3dn = kTwin<fft_sse2_minus_131072_p11_l8>;
inline constexpr auto fft_sse2_plus_49152_p11_l8_3dn = kTwin<fft_sse2_plus_49152_p11_l8>;
inline constexpr auto fft_sse2_plus_65536_p11_l8_3dn = kTwin<fft_sse2_plus_65536_p11_l8>;
inline constexpr auto fft_sse2_plus_98304_p11_l8_3dn = kTwin<fft_sse2_plus_98304_p11_l8>;
inline constexpr auto fft_sse2_plus_131072_p11_l8_3dn = kTwin<fft_sse2_plus_131072_p11_l8>;
// The twins of the four members without a table entry; they keep the `unref` mark at the end of
// the name, after `3dn`.
inline constexpr auto fft_sse2_plus_196608_p11_3dn_unref = kTwin<fft_sse2_plus_196608_p11_unref>;
inline constexpr auto fft_sse2_plus_262144_p11_3dn_unref = kTwin<fft_sse2_plus_262144_p11_unref>;
inline constexpr auto fft_sse2_plus_393216_p11_3dn_unref = kTwin<fft_sse2_plus_393216_p11_unref>;
inline constexpr auto fft_sse2_plus_524288_p11_3dn_unref = kTwin<fft_sse2_plus_524288_p11_unref>;

}  // namespace vok::sse2::in_place
