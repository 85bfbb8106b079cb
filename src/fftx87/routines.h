// Every x87 routine, under the name that the entry tables use.
//
// A two-pass name adds log2 of the pairs in a row, the lines in a column group, and "pf" for the twin that
// prefetches.
#pragma once

#include "fftx87/normalise/norm_tables.h"
#include "fftx87/one_pass.h"
#include "fftx87/two_pass.h"

namespace vok::x87 {

// Each constant binds one name to a ready-made set of entry points, picked at compile time by
// sign, length in doubles and, for the longer ones, row length and twin. The lengths up to 4096
// come from one_pass, those from 5120 on from two_pass, and the largest from
// x87_twopass_large_fft, which is two_pass with scratch storage. A two-pass value holds four
// functions, for transform only, square, multiply and multiply transformed. The one called first
// writes its operation to the shared `fft_op_code` and then runs the common frame, which reads the
// operation back from there. Name and arguments are not tied together by the compiler, so they
// must be changed together.
inline constexpr fft_routine fft_x87_minus_32 = one_pass<minus, 32>;
// Between one power of two and the next, the minus lengths step through 5/4, 3/2 and 7/4 of the
// lower one: after 32 come 40, 48 and 56, then 64. The same four steps per doubling go on through
// the two-pass lengths up to 4194304, so a caller can pick a length close above the one it needs.
inline constexpr fft_routine fft_x87_minus_40 = one_pass<minus, 40>;
inline constexpr fft_routine fft_x87_minus_48 = one_pass<minus, 48>;
inline constexpr fft_routine fft_x87_minus_56 = one_pass<minus, 56>;
inline constexpr fft_routine fft_x87_minus_64 = one_pass<minus, 64>;
inline constexpr fft_routine fft_x87_minus_80 = one_pass<minus, 80>;
inline constexpr fft_routine fft_x87_minus_96 = one_pass<minus, 96>;
inline constexpr fft_routine fft_x87_minus_112 = one_pass<minus, 112>;
inline constexpr fft_routine fft_x87_minus_128 = one_pass<minus, 128>;
inline constexpr fft_routine fft_x87_minus_160 = one_pass<minus, 160>;
inline constexpr fft_routine fft_x87_minus_192 = one_pass<minus, 192>;
inline constexpr fft_routine fft_x87_minus_224 = one_pass<minus, 224>;
inline constexpr fft_routine fft_x87_minus_256 = one_pass<minus, 256>;
inline constexpr fft_routine fft_x87_minus_320 = one_pass<minus, 320>;
inline constexpr fft_routine fft_x87_minus_384 = one_pass<minus, 384>;
inline constexpr fft_routine fft_x87_minus_448 = one_pass<minus, 448>;
inline constexpr fft_routine fft_x87_minus_512 = one_pass<minus, 512>;
inline constexpr fft_routine fft_x87_minus_640 = one_pass<minus, 640>;
inline constexpr fft_routine fft_x87_minus_768 = one_pass<minus, 768>;
inline constexpr fft_routine fft_x87_minus_896 = one_pass<minus, 896>;
inline constexpr fft_routine fft_x87_minus_1024 = one_pass<minus, 1024>;
inline constexpr fft_routine fft_x87_minus_1280 = one_pass<minus, 1280>;
inline constexpr fft_routine fft_x87_minus_1536 = one_pass<minus, 1536>;
inline constexpr fft_routine fft_x87_minus_1792 = one_pass<minus, 1792>;
inline constexpr fft_routine fft_x87_minus_2048 = one_pass<minus, 2048>;
inline constexpr fft_routine fft_x87_minus_2560 = one_pass<minus, 2560>;
inline constexpr fft_routine fft_x87_minus_3072 = one_pass<minus, 3072>;
inline constexpr fft_routine fft_x87_minus_3584 = one_pass<minus, 3584>;
inline constexpr fft_routine fft_x87_minus_4096 = one_pass<minus, 4096>;

// From here on the number after the length is log2 of the pairs in a row, and the column length
// follows from it. For 5120 doubles there are 2560 pairs, and 2560 >> 8 gives 10 rows of 256
// pairs. The shift drops any remainder, so a length has to be a multiple of twice the row's pairs,
// here 512. A row is a power of two, so a factor 5 or 7 of the length falls wholly to the columns:
// 7168 gives 14 rows. With no twin named, the routine is plain and runs with a null look-ahead.
inline constexpr fft_routine fft_x87_minus_5120_p8_l4 = two_pass<minus, 5120, 8>;
inline constexpr fft_routine fft_x87_minus_6144_p8_l4 = two_pass<minus, 6144, 8>;
inline constexpr fft_routine fft_x87_minus_7168_p8_l4 = two_pass<minus, 7168, 8>;
inline constexpr fft_routine fft_x87_minus_8192_p8_l4 = two_pass<minus, 8192, 8>;
inline constexpr fft_routine fft_x87_minus_10240_p8_l4 = two_pass<minus, 10240, 8>;
inline constexpr fft_routine fft_x87_minus_12288_p8_l4 = two_pass<minus, 12288, 8>;
inline constexpr fft_routine fft_x87_minus_14336_p8_l4 = two_pass<minus, 14336, 8>;
inline constexpr fft_routine fft_x87_minus_16384_p8_l4 = two_pass<minus, 16384, 8>;
inline constexpr fft_routine fft_x87_minus_20480_p8_l4 = two_pass<minus, 20480, 8>;
inline constexpr fft_routine fft_x87_minus_24576_p8_l4 = two_pass<minus, 24576, 8>;
inline constexpr fft_routine fft_x87_minus_28672_p8_l4 = two_pass<minus, 28672, 8>;
inline constexpr fft_routine fft_x87_minus_32768_p8_l4 = two_pass<minus, 32768, 8>;
// This is the shortest length with a prefetching twin. The `pf` argument changes two things: pass
// 2 comes from the prefetching half of its table, and pass 1 gets a look-ahead object instead of
// null. With 256-pair rows worked in place, that object is NextGroupLookAhead. The column plan,
// here 80 rows, the row length and the storage are the same as in the plain routine below.
inline constexpr fft_routine fft_x87_minus_40960_p8_l4_pf = two_pass<minus, 40960, 8, pf>;
inline constexpr fft_routine fft_x87_minus_40960_p8_l4 = two_pass<minus, 40960, 8>;
inline constexpr fft_routine fft_x87_minus_49152_p8_l4_pf = two_pass<minus, 49152, 8, pf>;
inline constexpr fft_routine fft_x87_minus_49152_p8_l4 = two_pass<minus, 49152, 8>;
inline constexpr fft_routine fft_x87_minus_57344_p8_l4_pf = two_pass<minus, 57344, 8, pf>;
inline constexpr fft_routine fft_x87_minus_57344_p8_l4 = two_pass<minus, 57344, 8>;
// The lines in a group drop from 4 to 2 here, although the rows keep their 256 pairs. That figure
// stands only in the name: it is no argument of `two_pass`, and the frame takes the group width
// from its Geometry, not from the shape. Whoever changes the width elsewhere must therefore keep
// the name in step by hand. The width also decides how many groups wait for the final carry, which
// is kFinalCarryPairs divided by it.
inline constexpr fft_routine fft_x87_minus_65536_p8_l2_pf = two_pass<minus, 65536, 8, pf>;
inline constexpr fft_routine fft_x87_minus_65536_p8_l2 = two_pass<minus, 65536, 8>;
inline constexpr fft_routine fft_x87_minus_81920_p8_l2_pf = two_pass<minus, 81920, 8, pf>;
inline constexpr fft_routine fft_x87_minus_81920_p8_l2 = two_pass<minus, 81920, 8>;
// Rows grow to 1024 pairs here, which keeps the columns short: 49152 pairs make 48 rows, where
// 256-pair rows would need 192. The 10 also selects the pass 2 for 2048 doubles, as (10 - 8) / 2
// is entry 1 of its table. That division rounds down, so an odd value such as 9 would pick the
// routine of the next shorter row; only 8, 10 and 12 fit the table. In place with rows of this
// length, the prefetching twin uses OtherLineLookAhead.
inline constexpr fft_routine fft_x87_minus_98304_p10_l2_pf = two_pass<minus, 98304, 10, pf>;
inline constexpr fft_routine fft_x87_minus_98304_p10_l2 = two_pass<minus, 98304, 10>;
inline constexpr fft_routine fft_x87_minus_114688_p10_l2_pf = two_pass<minus, 114688, 10, pf>;
inline constexpr fft_routine fft_x87_minus_114688_p10_l2 = two_pass<minus, 114688, 10>;
inline constexpr fft_routine fft_x87_minus_131072_p10_l2_pf = two_pass<minus, 131072, 10, pf>;
inline constexpr fft_routine fft_x87_minus_131072_p10_l2 = two_pass<minus, 131072, 10>;
// From this length on the minus transforms gather each column group in the scratch area. There are
// 80 rows here, and 1024 pairs of doubles take 16 KB, so the lines of one group lie far apart in
// memory. The storage is tested before the row length when the look-ahead is chosen, so a
// prefetching twin gets RowWalkLookAhead whatever its rows are. Plain `two_pass` with the same
// arguments would also compile, but would work in place and look ahead differently.
inline constexpr fft_routine fft_x87_minus_163840_p10_l2_pf = x87_twopass_large_fft<minus, 163840, 10, pf>;
inline constexpr fft_routine fft_x87_minus_163840_p10_l2 = x87_twopass_large_fft<minus, 163840, 10>;
inline constexpr fft_routine fft_x87_minus_196608_p10_l2_pf = x87_twopass_large_fft<minus, 196608, 10, pf>;
inline constexpr fft_routine fft_x87_minus_196608_p10_l2 = x87_twopass_large_fft<minus, 196608, 10>;
inline constexpr fft_routine fft_x87_minus_229376_p10_l2_pf = x87_twopass_large_fft<minus, 229376, 10, pf>;
inline constexpr fft_routine fft_x87_minus_229376_p10_l2 = x87_twopass_large_fft<minus, 229376, 10>;
inline constexpr fft_routine fft_x87_minus_262144_p10_l2_pf = x87_twopass_large_fft<minus, 262144, 10, pf>;
inline constexpr fft_routine fft_x87_minus_262144_p10_l2 = x87_twopass_large_fft<minus, 262144, 10>;
inline constexpr fft_routine fft_x87_minus_327680_p10_l2_pf = x87_twopass_large_fft<minus, 327680, 10, pf>;
inline constexpr fft_routine fft_x87_minus_327680_p10_l2 = x87_twopass_large_fft<minus, 327680, 10>;
inline constexpr fft_routine fft_x87_minus_393216_p10_l2_pf = x87_twopass_large_fft<minus, 393216, 10, pf>;
inline constexpr fft_routine fft_x87_minus_393216_p10_l2 = x87_twopass_large_fft<minus, 393216, 10>;
inline constexpr fft_routine fft_x87_minus_458752_p10_l2_pf = x87_twopass_large_fft<minus, 458752, 10, pf>;
inline constexpr fft_routine fft_x87_minus_458752_p10_l2 = x87_twopass_large_fft<minus, 458752, 10>;
inline constexpr fft_routine fft_x87_minus_524288_p10_l2_pf = x87_twopass_large_fft<minus, 524288, 10, pf>;
inline constexpr fft_routine fft_x87_minus_524288_p10_l2 = x87_twopass_large_fft<minus, 524288, 10>;
inline constexpr fft_routine fft_x87_minus_655360_p10_l2_pf = x87_twopass_large_fft<minus, 655360, 10, pf>;
inline constexpr fft_routine fft_x87_minus_655360_p10_l2 = x87_twopass_large_fft<minus, 655360, 10>;
inline constexpr fft_routine fft_x87_minus_786432_p10_l2_pf = x87_twopass_large_fft<minus, 786432, 10, pf>;
inline constexpr fft_routine fft_x87_minus_786432_p10_l2 = x87_twopass_large_fft<minus, 786432, 10>;
inline constexpr fft_routine fft_x87_minus_917504_p10_l2_pf = x87_twopass_large_fft<minus, 917504, 10, pf>;
inline constexpr fft_routine fft_x87_minus_917504_p10_l2 = x87_twopass_large_fft<minus, 917504, 10>;
inline constexpr fft_routine fft_x87_minus_1048576_p10_l2_pf = x87_twopass_large_fft<minus, 1048576, 10, pf>;
inline constexpr fft_routine fft_x87_minus_1048576_p10_l2 = x87_twopass_large_fft<minus, 1048576, 10>;
// At 1024 pairs a row this length would need 640 rows; with 4096 pairs it needs 160. The columns
// thus stay within the 512 rows that 1048576 reaches just above. The 12 selects the last entry of
// the pass 2 table, for rows of 8192 doubles.
inline constexpr fft_routine fft_x87_minus_1310720_p12_l2_pf = x87_twopass_large_fft<minus, 1310720, 12, pf>;
inline constexpr fft_routine fft_x87_minus_1310720_p12_l2 = x87_twopass_large_fft<minus, 1310720, 12>;
inline constexpr fft_routine fft_x87_minus_1572864_p12_l2_pf = x87_twopass_large_fft<minus, 1572864, 12, pf>;
inline constexpr fft_routine fft_x87_minus_1572864_p12_l2 = x87_twopass_large_fft<minus, 1572864, 12>;
inline constexpr fft_routine fft_x87_minus_1835008_p12_l2_pf = x87_twopass_large_fft<minus, 1835008, 12, pf>;
inline constexpr fft_routine fft_x87_minus_1835008_p12_l2 = x87_twopass_large_fft<minus, 1835008, 12>;
inline constexpr fft_routine fft_x87_minus_2097152_p12_l2_pf = x87_twopass_large_fft<minus, 2097152, 12, pf>;
inline constexpr fft_routine fft_x87_minus_2097152_p12_l2 = x87_twopass_large_fft<minus, 2097152, 12>;
inline constexpr fft_routine fft_x87_minus_2621440_p12_l2_pf = x87_twopass_large_fft<minus, 2621440, 12, pf>;
inline constexpr fft_routine fft_x87_minus_2621440_p12_l2 = x87_twopass_large_fft<minus, 2621440, 12>;
inline constexpr fft_routine fft_x87_minus_3145728_p12_l2_pf = x87_twopass_large_fft<minus, 3145728, 12, pf>;
inline constexpr fft_routine fft_x87_minus_3145728_p12_l2 = x87_twopass_large_fft<minus, 3145728, 12>;
inline constexpr fft_routine fft_x87_minus_3670016_p12_l2_pf = x87_twopass_large_fft<minus, 3670016, 12, pf>;
inline constexpr fft_routine fft_x87_minus_3670016_p12_l2 = x87_twopass_large_fft<minus, 3670016, 12>;
inline constexpr fft_routine fft_x87_minus_4194304_p12_l2_pf = x87_twopass_large_fft<minus, 4194304, 12, pf>;
inline constexpr fft_routine fft_x87_minus_4194304_p12_l2 = x87_twopass_large_fft<minus, 4194304, 12>;

// The plus lengths take only two steps per doubling, the power of two and 3/2 of it. A length such
// as 40 or 56 has no plus routine, so a table that pairs the two signs can't assume the same rows
// for both.
inline constexpr fft_routine fft_x87_plus_32 = one_pass<plus, 32>;
inline constexpr fft_routine fft_x87_plus_48 = one_pass<plus, 48>;
inline constexpr fft_routine fft_x87_plus_64 = one_pass<plus, 64>;
inline constexpr fft_routine fft_x87_plus_96 = one_pass<plus, 96>;
inline constexpr fft_routine fft_x87_plus_128 = one_pass<plus, 128>;
inline constexpr fft_routine fft_x87_plus_192 = one_pass<plus, 192>;
inline constexpr fft_routine fft_x87_plus_256 = one_pass<plus, 256>;
inline constexpr fft_routine fft_x87_plus_384 = one_pass<plus, 384>;
inline constexpr fft_routine fft_x87_plus_512 = one_pass<plus, 512>;
inline constexpr fft_routine fft_x87_plus_768 = one_pass<plus, 768>;
inline constexpr fft_routine fft_x87_plus_1024 = one_pass<plus, 1024>;
inline constexpr fft_routine fft_x87_plus_1536 = one_pass<plus, 1536>;
inline constexpr fft_routine fft_x87_plus_2048 = one_pass<plus, 2048>;
inline constexpr fft_routine fft_x87_plus_3072 = one_pass<plus, 3072>;
inline constexpr fft_routine fft_x87_plus_4096 = one_pass<plus, 4096>;

// The sign goes into the column plan and also picks the pass 2 routine: a plus transform takes the
// "blocks" one, as it has no real row for a "first" routine to start with. The columns are counted
// as for minus, so 6144 doubles give 12 rows of 256 pairs.
inline constexpr fft_routine fft_x87_plus_6144_p8_l4 = two_pass<plus, 6144, 8>;
inline constexpr fft_routine fft_x87_plus_8192_p8_l4 = two_pass<plus, 8192, 8>;
inline constexpr fft_routine fft_x87_plus_12288_p8_l4 = two_pass<plus, 12288, 8>;
inline constexpr fft_routine fft_x87_plus_16384_p8_l4 = two_pass<plus, 16384, 8>;
inline constexpr fft_routine fft_x87_plus_24576_p8_l4 = two_pass<plus, 24576, 8>;
inline constexpr fft_routine fft_x87_plus_32768_p8_l4 = two_pass<plus, 32768, 8>;
inline constexpr fft_routine fft_x87_plus_49152_p8_l4_pf = two_pass<plus, 49152, 8, pf>;
inline constexpr fft_routine fft_x87_plus_49152_p8_l4 = two_pass<plus, 49152, 8>;
inline constexpr fft_routine fft_x87_plus_65536_p8_l2_pf = two_pass<plus, 65536, 8, pf>;
inline constexpr fft_routine fft_x87_plus_65536_p8_l2 = two_pass<plus, 65536, 8>;
inline constexpr fft_routine fft_x87_plus_98304_p10_l2_pf = two_pass<plus, 98304, 10, pf>;
inline constexpr fft_routine fft_x87_plus_98304_p10_l2 = two_pass<plus, 98304, 10>;
inline constexpr fft_routine fft_x87_plus_131072_p10_l2_pf = two_pass<plus, 131072, 10, pf>;
inline constexpr fft_routine fft_x87_plus_131072_p10_l2 = two_pass<plus, 131072, 10>;
// The plus transforms change to scratch storage between 131072, with 64 rows, and this length,
// with 96. The minus ones already do so at 163840, a length that has no plus routine.
inline constexpr fft_routine fft_x87_plus_196608_p10_l2_pf = x87_twopass_large_fft<plus, 196608, 10, pf>;
inline constexpr fft_routine fft_x87_plus_196608_p10_l2 = x87_twopass_large_fft<plus, 196608, 10>;
inline constexpr fft_routine fft_x87_plus_262144_p10_l2_pf = x87_twopass_large_fft<plus, 262144, 10, pf>;
inline constexpr fft_routine fft_x87_plus_262144_p10_l2 = x87_twopass_large_fft<plus, 262144, 10>;
inline constexpr fft_routine fft_x87_plus_393216_p10_l2_pf = x87_twopass_large_fft<plus, 393216, 10, pf>;
inline constexpr fft_routine fft_x87_plus_393216_p10_l2 = x87_twopass_large_fft<plus, 393216, 10>;
inline constexpr fft_routine fft_x87_plus_524288_p10_l2_pf = x87_twopass_large_fft<plus, 524288, 10, pf>;
inline constexpr fft_routine fft_x87_plus_524288_p10_l2 = x87_twopass_large_fft<plus, 524288, 10>;
inline constexpr fft_routine fft_x87_plus_786432_p10_l2_pf = x87_twopass_large_fft<plus, 786432, 10, pf>;
inline constexpr fft_routine fft_x87_plus_786432_p10_l2 = x87_twopass_large_fft<plus, 786432, 10>;
inline constexpr fft_routine fft_x87_plus_1048576_p10_l2_pf = x87_twopass_large_fft<plus, 1048576, 10, pf>;
inline constexpr fft_routine fft_x87_plus_1048576_p10_l2 = x87_twopass_large_fft<plus, 1048576, 10>;
inline constexpr fft_routine fft_x87_plus_1572864_p12_l2_pf = x87_twopass_large_fft<plus, 1572864, 12, pf>;
inline constexpr fft_routine fft_x87_plus_1572864_p12_l2 = x87_twopass_large_fft<plus, 1572864, 12>;
inline constexpr fft_routine fft_x87_plus_2097152_p12_l2_pf = x87_twopass_large_fft<plus, 2097152, 12, pf>;
inline constexpr fft_routine fft_x87_plus_2097152_p12_l2 = x87_twopass_large_fft<plus, 2097152, 12>;
inline constexpr fft_routine fft_x87_plus_3145728_p12_l2_pf = x87_twopass_large_fft<plus, 3145728, 12, pf>;
inline constexpr fft_routine fft_x87_plus_3145728_p12_l2 = x87_twopass_large_fft<plus, 3145728, 12>;
// The longest columns of the list are reached again here: 2097152 pairs in rows of 4096 make 512
// rows, as many as 1048576 has with rows of 1024.
inline constexpr fft_routine fft_x87_plus_4194304_p12_l2_pf = x87_twopass_large_fft<plus, 4194304, 12, pf>;
inline constexpr fft_routine fft_x87_plus_4194304_p12_l2 = x87_twopass_large_fft<plus, 4194304, 12>;

}  // namespace vok::x87
