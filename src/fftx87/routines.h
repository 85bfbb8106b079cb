// Every x87 routine, under the name that the entry tables use.
//
// A two-pass name adds log2 of the pairs in a row, the lines in a column group, and "pf" for the twin that
// prefetches.
#pragma once

#include "fftx87/normalise/norm_tables.h"
#include "fftx87/one_pass.h"
#include "fftx87/two_pass.h"

namespace vok {

inline constexpr fft_routine fft_x87_minus_32 = x87::one_pass<x87::minus, 32>;
inline constexpr fft_routine fft_x87_minus_40 = x87::one_pass<x87::minus, 40>;
inline constexpr fft_routine fft_x87_minus_48 = x87::one_pass<x87::minus, 48>;
inline constexpr fft_routine fft_x87_minus_56 = x87::one_pass<x87::minus, 56>;
inline constexpr fft_routine fft_x87_minus_64 = x87::one_pass<x87::minus, 64>;
inline constexpr fft_routine fft_x87_minus_80 = x87::one_pass<x87::minus, 80>;
inline constexpr fft_routine fft_x87_minus_96 = x87::one_pass<x87::minus, 96>;
inline constexpr fft_routine fft_x87_minus_112 = x87::one_pass<x87::minus, 112>;
inline constexpr fft_routine fft_x87_minus_128 = x87::one_pass<x87::minus, 128>;
inline constexpr fft_routine fft_x87_minus_160 = x87::one_pass<x87::minus, 160>;
inline constexpr fft_routine fft_x87_minus_192 = x87::one_pass<x87::minus, 192>;
inline constexpr fft_routine fft_x87_minus_224 = x87::one_pass<x87::minus, 224>;
inline constexpr fft_routine fft_x87_minus_256 = x87::one_pass<x87::minus, 256>;
inline constexpr fft_routine fft_x87_minus_320 = x87::one_pass<x87::minus, 320>;
inline constexpr fft_routine fft_x87_minus_384 = x87::one_pass<x87::minus, 384>;
inline constexpr fft_routine fft_x87_minus_448 = x87::one_pass<x87::minus, 448>;
inline constexpr fft_routine fft_x87_minus_512 = x87::one_pass<x87::minus, 512>;
inline constexpr fft_routine fft_x87_minus_640 = x87::one_pass<x87::minus, 640>;
inline constexpr fft_routine fft_x87_minus_768 = x87::one_pass<x87::minus, 768>;
inline constexpr fft_routine fft_x87_minus_896 = x87::one_pass<x87::minus, 896>;
inline constexpr fft_routine fft_x87_minus_1024 = x87::one_pass<x87::minus, 1024>;
inline constexpr fft_routine fft_x87_minus_1280 = x87::one_pass<x87::minus, 1280>;
inline constexpr fft_routine fft_x87_minus_1536 = x87::one_pass<x87::minus, 1536>;
inline constexpr fft_routine fft_x87_minus_1792 = x87::one_pass<x87::minus, 1792>;
inline constexpr fft_routine fft_x87_minus_2048 = x87::one_pass<x87::minus, 2048>;
inline constexpr fft_routine fft_x87_minus_2560 = x87::one_pass<x87::minus, 2560>;
inline constexpr fft_routine fft_x87_minus_3072 = x87::one_pass<x87::minus, 3072>;
inline constexpr fft_routine fft_x87_minus_3584 = x87::one_pass<x87::minus, 3584>;
inline constexpr fft_routine fft_x87_minus_4096 = x87::one_pass<x87::minus, 4096>;

inline constexpr fft_routine fft_x87_minus_5120_p8_l4 = x87::two_pass<x87::minus, 5120, 8>;
inline constexpr fft_routine fft_x87_minus_6144_p8_l4 = x87::two_pass<x87::minus, 6144, 8>;
inline constexpr fft_routine fft_x87_minus_7168_p8_l4 = x87::two_pass<x87::minus, 7168, 8>;
inline constexpr fft_routine fft_x87_minus_8192_p8_l4 = x87::two_pass<x87::minus, 8192, 8>;
inline constexpr fft_routine fft_x87_minus_10240_p8_l4 = x87::two_pass<x87::minus, 10240, 8>;
inline constexpr fft_routine fft_x87_minus_12288_p8_l4 = x87::two_pass<x87::minus, 12288, 8>;
inline constexpr fft_routine fft_x87_minus_14336_p8_l4 = x87::two_pass<x87::minus, 14336, 8>;
inline constexpr fft_routine fft_x87_minus_16384_p8_l4 = x87::two_pass<x87::minus, 16384, 8>;
inline constexpr fft_routine fft_x87_minus_20480_p8_l4 = x87::two_pass<x87::minus, 20480, 8>;
inline constexpr fft_routine fft_x87_minus_24576_p8_l4 = x87::two_pass<x87::minus, 24576, 8>;
inline constexpr fft_routine fft_x87_minus_28672_p8_l4 = x87::two_pass<x87::minus, 28672, 8>;
inline constexpr fft_routine fft_x87_minus_32768_p8_l4 = x87::two_pass<x87::minus, 32768, 8>;
inline constexpr fft_routine fft_x87_minus_40960_p8_l4_pf = x87::two_pass_pf<x87::minus, 40960, 8>;
inline constexpr fft_routine fft_x87_minus_40960_p8_l4 = x87::two_pass<x87::minus, 40960, 8>;
inline constexpr fft_routine fft_x87_minus_49152_p8_l4_pf = x87::two_pass_pf<x87::minus, 49152, 8>;
inline constexpr fft_routine fft_x87_minus_49152_p8_l4 = x87::two_pass<x87::minus, 49152, 8>;
inline constexpr fft_routine fft_x87_minus_57344_p8_l4_pf = x87::two_pass_pf<x87::minus, 57344, 8>;
inline constexpr fft_routine fft_x87_minus_57344_p8_l4 = x87::two_pass<x87::minus, 57344, 8>;
inline constexpr fft_routine fft_x87_minus_65536_p8_l2_pf = x87::two_pass_pf<x87::minus, 65536, 8>;
inline constexpr fft_routine fft_x87_minus_65536_p8_l2 = x87::two_pass<x87::minus, 65536, 8>;
inline constexpr fft_routine fft_x87_minus_81920_p8_l2_pf = x87::two_pass_pf<x87::minus, 81920, 8>;
inline constexpr fft_routine fft_x87_minus_81920_p8_l2 = x87::two_pass<x87::minus, 81920, 8>;
inline constexpr fft_routine fft_x87_minus_98304_p10_l2_pf = x87::two_pass_pf<x87::minus, 98304, 10>;
inline constexpr fft_routine fft_x87_minus_98304_p10_l2 = x87::two_pass<x87::minus, 98304, 10>;
inline constexpr fft_routine fft_x87_minus_114688_p10_l2_pf = x87::two_pass_pf<x87::minus, 114688, 10>;
inline constexpr fft_routine fft_x87_minus_114688_p10_l2 = x87::two_pass<x87::minus, 114688, 10>;
inline constexpr fft_routine fft_x87_minus_131072_p10_l2_pf = x87::two_pass_pf<x87::minus, 131072, 10>;
inline constexpr fft_routine fft_x87_minus_131072_p10_l2 = x87::two_pass<x87::minus, 131072, 10>;
inline constexpr fft_routine fft_x87_minus_163840_p10_l2_pf = x87::two_pass_pf<x87::minus, 163840, 10>;
inline constexpr fft_routine fft_x87_minus_163840_p10_l2 = x87::two_pass<x87::minus, 163840, 10>;
inline constexpr fft_routine fft_x87_minus_196608_p10_l2_pf = x87::two_pass_pf<x87::minus, 196608, 10>;
inline constexpr fft_routine fft_x87_minus_196608_p10_l2 = x87::two_pass<x87::minus, 196608, 10>;
inline constexpr fft_routine fft_x87_minus_229376_p10_l2_pf = x87::two_pass_pf<x87::minus, 229376, 10>;
inline constexpr fft_routine fft_x87_minus_229376_p10_l2 = x87::two_pass<x87::minus, 229376, 10>;
inline constexpr fft_routine fft_x87_minus_262144_p10_l2_pf = x87::two_pass_pf<x87::minus, 262144, 10>;
inline constexpr fft_routine fft_x87_minus_262144_p10_l2 = x87::two_pass<x87::minus, 262144, 10>;
inline constexpr fft_routine fft_x87_minus_327680_p10_l2_pf = x87::two_pass_pf<x87::minus, 327680, 10>;
inline constexpr fft_routine fft_x87_minus_327680_p10_l2 = x87::two_pass<x87::minus, 327680, 10>;
inline constexpr fft_routine fft_x87_minus_393216_p10_l2_pf = x87::two_pass_pf<x87::minus, 393216, 10>;
inline constexpr fft_routine fft_x87_minus_393216_p10_l2 = x87::two_pass<x87::minus, 393216, 10>;
inline constexpr fft_routine fft_x87_minus_458752_p10_l2_pf = x87::two_pass_pf<x87::minus, 458752, 10>;
inline constexpr fft_routine fft_x87_minus_458752_p10_l2 = x87::two_pass<x87::minus, 458752, 10>;
inline constexpr fft_routine fft_x87_minus_524288_p10_l2_pf = x87::two_pass_pf<x87::minus, 524288, 10>;
inline constexpr fft_routine fft_x87_minus_524288_p10_l2 = x87::two_pass<x87::minus, 524288, 10>;
inline constexpr fft_routine fft_x87_minus_655360_p10_l2_pf = x87::two_pass_pf<x87::minus, 655360, 10>;
inline constexpr fft_routine fft_x87_minus_655360_p10_l2 = x87::two_pass<x87::minus, 655360, 10>;
inline constexpr fft_routine fft_x87_minus_786432_p10_l2_pf = x87::two_pass_pf<x87::minus, 786432, 10>;
inline constexpr fft_routine fft_x87_minus_786432_p10_l2 = x87::two_pass<x87::minus, 786432, 10>;
inline constexpr fft_routine fft_x87_minus_917504_p10_l2_pf = x87::two_pass_pf<x87::minus, 917504, 10>;
inline constexpr fft_routine fft_x87_minus_917504_p10_l2 = x87::two_pass<x87::minus, 917504, 10>;
inline constexpr fft_routine fft_x87_minus_1048576_p10_l2_pf = x87::two_pass_pf<x87::minus, 1048576, 10>;
inline constexpr fft_routine fft_x87_minus_1048576_p10_l2 = x87::two_pass<x87::minus, 1048576, 10>;
inline constexpr fft_routine fft_x87_minus_1310720_p12_l2_pf = x87::two_pass_pf<x87::minus, 1310720, 12>;
inline constexpr fft_routine fft_x87_minus_1310720_p12_l2 = x87::two_pass<x87::minus, 1310720, 12>;
inline constexpr fft_routine fft_x87_minus_1572864_p12_l2_pf = x87::two_pass_pf<x87::minus, 1572864, 12>;
inline constexpr fft_routine fft_x87_minus_1572864_p12_l2 = x87::two_pass<x87::minus, 1572864, 12>;
inline constexpr fft_routine fft_x87_minus_1835008_p12_l2_pf = x87::two_pass_pf<x87::minus, 1835008, 12>;
inline constexpr fft_routine fft_x87_minus_1835008_p12_l2 = x87::two_pass<x87::minus, 1835008, 12>;
inline constexpr fft_routine fft_x87_minus_2097152_p12_l2_pf = x87::two_pass_pf<x87::minus, 2097152, 12>;
inline constexpr fft_routine fft_x87_minus_2097152_p12_l2 = x87::two_pass<x87::minus, 2097152, 12>;
inline constexpr fft_routine fft_x87_minus_2621440_p12_l2_pf = x87::two_pass_pf<x87::minus, 2621440, 12>;
inline constexpr fft_routine fft_x87_minus_2621440_p12_l2 = x87::two_pass<x87::minus, 2621440, 12>;
inline constexpr fft_routine fft_x87_minus_3145728_p12_l2_pf = x87::two_pass_pf<x87::minus, 3145728, 12>;
inline constexpr fft_routine fft_x87_minus_3145728_p12_l2 = x87::two_pass<x87::minus, 3145728, 12>;
inline constexpr fft_routine fft_x87_minus_3670016_p12_l2_pf = x87::two_pass_pf<x87::minus, 3670016, 12>;
inline constexpr fft_routine fft_x87_minus_3670016_p12_l2 = x87::two_pass<x87::minus, 3670016, 12>;
inline constexpr fft_routine fft_x87_minus_4194304_p12_l2_pf = x87::two_pass_pf<x87::minus, 4194304, 12>;
inline constexpr fft_routine fft_x87_minus_4194304_p12_l2 = x87::two_pass<x87::minus, 4194304, 12>;

inline constexpr fft_routine fft_x87_plus_32 = x87::one_pass<x87::plus, 32>;
inline constexpr fft_routine fft_x87_plus_48 = x87::one_pass<x87::plus, 48>;
inline constexpr fft_routine fft_x87_plus_64 = x87::one_pass<x87::plus, 64>;
inline constexpr fft_routine fft_x87_plus_96 = x87::one_pass<x87::plus, 96>;
inline constexpr fft_routine fft_x87_plus_128 = x87::one_pass<x87::plus, 128>;
inline constexpr fft_routine fft_x87_plus_192 = x87::one_pass<x87::plus, 192>;
inline constexpr fft_routine fft_x87_plus_256 = x87::one_pass<x87::plus, 256>;
inline constexpr fft_routine fft_x87_plus_384 = x87::one_pass<x87::plus, 384>;
inline constexpr fft_routine fft_x87_plus_512 = x87::one_pass<x87::plus, 512>;
inline constexpr fft_routine fft_x87_plus_768 = x87::one_pass<x87::plus, 768>;
inline constexpr fft_routine fft_x87_plus_1024 = x87::one_pass<x87::plus, 1024>;
inline constexpr fft_routine fft_x87_plus_1536 = x87::one_pass<x87::plus, 1536>;
inline constexpr fft_routine fft_x87_plus_2048 = x87::one_pass<x87::plus, 2048>;
inline constexpr fft_routine fft_x87_plus_3072 = x87::one_pass<x87::plus, 3072>;
inline constexpr fft_routine fft_x87_plus_4096 = x87::one_pass<x87::plus, 4096>;

inline constexpr fft_routine fft_x87_plus_6144_p8_l4 = x87::two_pass<x87::plus, 6144, 8>;
inline constexpr fft_routine fft_x87_plus_8192_p8_l4 = x87::two_pass<x87::plus, 8192, 8>;
inline constexpr fft_routine fft_x87_plus_12288_p8_l4 = x87::two_pass<x87::plus, 12288, 8>;
inline constexpr fft_routine fft_x87_plus_16384_p8_l4 = x87::two_pass<x87::plus, 16384, 8>;
inline constexpr fft_routine fft_x87_plus_24576_p8_l4 = x87::two_pass<x87::plus, 24576, 8>;
inline constexpr fft_routine fft_x87_plus_32768_p8_l4 = x87::two_pass<x87::plus, 32768, 8>;
inline constexpr fft_routine fft_x87_plus_49152_p8_l4_pf = x87::two_pass_pf<x87::plus, 49152, 8>;
inline constexpr fft_routine fft_x87_plus_49152_p8_l4 = x87::two_pass<x87::plus, 49152, 8>;
inline constexpr fft_routine fft_x87_plus_65536_p8_l2_pf = x87::two_pass_pf<x87::plus, 65536, 8>;
inline constexpr fft_routine fft_x87_plus_65536_p8_l2 = x87::two_pass<x87::plus, 65536, 8>;
inline constexpr fft_routine fft_x87_plus_98304_p10_l2_pf = x87::two_pass_pf<x87::plus, 98304, 10>;
inline constexpr fft_routine fft_x87_plus_98304_p10_l2 = x87::two_pass<x87::plus, 98304, 10>;
inline constexpr fft_routine fft_x87_plus_131072_p10_l2_pf = x87::two_pass_pf<x87::plus, 131072, 10>;
inline constexpr fft_routine fft_x87_plus_131072_p10_l2 = x87::two_pass<x87::plus, 131072, 10>;
inline constexpr fft_routine fft_x87_plus_196608_p10_l2_pf = x87::two_pass_pf<x87::plus, 196608, 10>;
inline constexpr fft_routine fft_x87_plus_196608_p10_l2 = x87::two_pass<x87::plus, 196608, 10>;
inline constexpr fft_routine fft_x87_plus_262144_p10_l2_pf = x87::two_pass_pf<x87::plus, 262144, 10>;
inline constexpr fft_routine fft_x87_plus_262144_p10_l2 = x87::two_pass<x87::plus, 262144, 10>;
inline constexpr fft_routine fft_x87_plus_393216_p10_l2_pf = x87::two_pass_pf<x87::plus, 393216, 10>;
inline constexpr fft_routine fft_x87_plus_393216_p10_l2 = x87::two_pass<x87::plus, 393216, 10>;
inline constexpr fft_routine fft_x87_plus_524288_p10_l2_pf = x87::two_pass_pf<x87::plus, 524288, 10>;
inline constexpr fft_routine fft_x87_plus_524288_p10_l2 = x87::two_pass<x87::plus, 524288, 10>;
inline constexpr fft_routine fft_x87_plus_786432_p10_l2_pf = x87::two_pass_pf<x87::plus, 786432, 10>;
inline constexpr fft_routine fft_x87_plus_786432_p10_l2 = x87::two_pass<x87::plus, 786432, 10>;
inline constexpr fft_routine fft_x87_plus_1048576_p10_l2_pf = x87::two_pass_pf<x87::plus, 1048576, 10>;
inline constexpr fft_routine fft_x87_plus_1048576_p10_l2 = x87::two_pass<x87::plus, 1048576, 10>;
inline constexpr fft_routine fft_x87_plus_1572864_p12_l2_pf = x87::two_pass_pf<x87::plus, 1572864, 12>;
inline constexpr fft_routine fft_x87_plus_1572864_p12_l2 = x87::two_pass<x87::plus, 1572864, 12>;
inline constexpr fft_routine fft_x87_plus_2097152_p12_l2_pf = x87::two_pass_pf<x87::plus, 2097152, 12>;
inline constexpr fft_routine fft_x87_plus_2097152_p12_l2 = x87::two_pass<x87::plus, 2097152, 12>;
inline constexpr fft_routine fft_x87_plus_3145728_p12_l2_pf = x87::two_pass_pf<x87::plus, 3145728, 12>;
inline constexpr fft_routine fft_x87_plus_3145728_p12_l2 = x87::two_pass<x87::plus, 3145728, 12>;
inline constexpr fft_routine fft_x87_plus_4194304_p12_l2_pf = x87::two_pass_pf<x87::plus, 4194304, 12>;
inline constexpr fft_routine fft_x87_plus_4194304_p12_l2 = x87::two_pass<x87::plus, 4194304, 12>;

}  // namespace vok
