// The x87 transforms for c < 0 and for zero padding.
#include "fftcore/table_rows.h"
#include "fftx87/routines.h"

namespace vok {
namespace {

using namespace x87;

constexpr fft_row_maker row = {fft_isa::x87, fft_sign::minus, &norm_table_x87_onepass,
                               &norm_table_x87_twopass};

// p is pass2_log2, and l the lines of a column group.
// clang-format off
constexpr fft_table_entry kEntries[] = {
  // routine                         len  max_exp  tables  r15  r16  r17  tail
  row.one_pass(&fft_x87_minus_32,     32,     755,    672,   1,   1,   1,    0),
  row.one_pass(&fft_x87_minus_40,     40,     939,    948,   1,   1,   1,    0),
  row.one_pass(&fft_x87_minus_48,     48,    1113,   1128,   1,   1,   1,    0),
  row.one_pass(&fft_x87_minus_56,     56,    1303,   1356,   1,   1,   1,    0),
  row.one_pass(&fft_x87_minus_64,     64,    1499,   1392,   1,   1,   1,    0),
  row.one_pass(&fft_x87_minus_80,     80,    1857,   1848,   2,   1,   1,    0),
  row.one_pass(&fft_x87_minus_96,     96,    2211,   2208,   2,   1,   1,    0),
  row.one_pass(&fft_x87_minus_112,   112,    2585,   2616,   3,   1,   1,    0),
  row.one_pass(&fft_x87_minus_128,   128,    2953,   2832,   3,   1,   1,    0),
  row.one_pass(&fft_x87_minus_160,   160,    3663,   3840,   4,   2,   1,    0),
  row.one_pass(&fft_x87_minus_192,   192,    4359,   4608,   5,   2,   1,    0),
  row.one_pass(&fft_x87_minus_224,   224,    5093,   5424,   6,   3,   1,    0),
  row.one_pass(&fft_x87_minus_256,   256,    5833,   5712,   7,   3,   1,    0),
  row.one_pass(&fft_x87_minus_320,   320,    7243,   7680,   9,   2,   1,    0),
  row.one_pass(&fft_x87_minus_384,   384,    8639,   9216,  11,   2,   1,    0),
  row.one_pass(&fft_x87_minus_448,   448,   10085,  10800,  13,   3,   1,    0),
  row.one_pass(&fft_x87_minus_512,   512,   11537,  11472,  15,   3,   1,    0),
  row.one_pass(&fft_x87_minus_640,   640,   14301,  15552,  19,   4,   2,    0),
  row.one_pass(&fft_x87_minus_768,   768,   17047,  18672,  23,   5,   2,    0),
  row.one_pass(&fft_x87_minus_896,   896,   19881,  21840,  27,   6,   3,    0),
  row.one_pass(&fft_x87_minus_1024, 1024,   22799,  22992,  31,   7,   3,    0),
  row.one_pass(&fft_x87_minus_1280, 1280,   28295,  31152,  39,   9,   2,    0),
  row.one_pass(&fft_x87_minus_1536, 1536,   33761,  37392,  47,  11,   2,    0),
  row.one_pass(&fft_x87_minus_1792, 1792,   39411,  43680,  55,  13,   3,    0),
  row.one_pass(&fft_x87_minus_2048, 2048,   45061,  46032,  63,  15,   3,    0),
  row.one_pass(&fft_x87_minus_2560, 2560,   55825,  62544,  79,  19,   4,  0x2),
  row.one_pass(&fft_x87_minus_3072, 3072,   66519,  75072,  95,  23,   5,  0x2),
  row.one_pass(&fft_x87_minus_3584, 3584,   77599,  87648, 111,  27,   6,  0x3),
  row.one_pass(&fft_x87_minus_4096, 4096,   89047,  92112, 127,  31,   7,  0x3),

  // routine                                         len   max_exp    tables  scratch   p  l      needs
  row.two_pass(&fft_x87_minus_5120_p8_l4,           5120,   110400,    24848,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_6144_p8_l4,           6144,   131100,    28016,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_7168_p8_l4,           7168,   152800,    31232,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_8192_p8_l4,           8192,   175300,    34400,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_10240_p8_l4,         10240,   217700,    40880,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_12288_p8_l4,         12288,   258200,    47264,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_14336_p8_l4,         14336,   301400,    53696,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_16384_p8_l4,         16384,   346100,    59936,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_20480_p8_l4,         20480,   430300,    72800,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_24576_p8_l4,         24576,   511600,    85568,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_28672_p8_l4,         28672,   596100,    98384,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_32768_p8_l4,         32768,   683700,   111008,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_40960_p8_l4_pf,      40960,   848800,   136832,       0,  8, 4, kPrefetch),
  row.two_pass(&fft_x87_minus_40960_p8_l4,         40960,   848800,   136832,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_49152_p8_l4_pf,      49152,  1009000,   162416,       0,  8, 4, kPrefetch),
  row.two_pass(&fft_x87_minus_49152_p8_l4,         49152,  1009000,   162416,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_57344_p8_l4_pf,      57344,  1177000,   188048,       0,  8, 4, kPrefetch),
  row.two_pass(&fft_x87_minus_57344_p8_l4,         57344,  1177000,   188048,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_minus_65536_p8_l2_pf,      65536,  1350000,   213152,       0,  8, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_65536_p8_l2,         65536,  1350000,   213152,       0,  8, 2,      kAny),
  row.two_pass(&fft_x87_minus_81920_p8_l2_pf,      81920,  1678000,   264752,       0,  8, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_81920_p8_l2,         81920,  1678000,   264752,       0,  8, 2,      kAny),
  row.two_pass(&fft_x87_minus_98304_p10_l2_pf,     98304,  1994000,   297536,       0, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_98304_p10_l2,        98304,  1994000,   297536,       0, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_114688_p10_l2_pf,   114688,  2324000,   341072,       0, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_114688_p10_l2,      114688,  2324000,   341072,       0, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_131072_p10_l2_pf,   131072,  2664000,   384416,       0, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_131072_p10_l2,      131072,  2664000,   384416,       0, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_163840_p10_l2_pf,   163840,  3310000,   471680,    5120, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_163840_p10_l2,      163840,  3310000,   471680,    5120, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_196608_p10_l2_pf,   196608,  3933000,   558704,    6144, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_196608_p10_l2,      196608,  3933000,   558704,    6144, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_229376_p10_l2_pf,   229376,  4593000,   645776,    7168, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_229376_p10_l2,      229376,  4593000,   645776,    7168, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_262144_p10_l2_pf,   262144,  5264000,   732320,    8384, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_262144_p10_l2,      262144,  5264000,   732320,    8384, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_327680_p10_l2_pf,   327680,  6545000,   906800,   10496, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_327680_p10_l2,      327680,  6545000,   906800,   10496, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_393216_p10_l2_pf,   393216,  7772000,  1080848,   12608, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_393216_p10_l2,      393216,  7772000,  1080848,   12608, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_458752_p10_l2_pf,   458752,  9071000,  1254944,   14720, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_458752_p10_l2,      458752,  9071000,  1254944,   14720, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_524288_p10_l2_pf,   524288, 10380000,  1428128,   16832, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_524288_p10_l2,      524288, 10380000,  1428128,   16832, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_655360_p10_l2_pf,   655360, 12890000,  1777232,   21056, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_655360_p10_l2,      655360, 12890000,  1777232,   21056, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_786432_p10_l2_pf,   786432, 15310000,  2125376,   25280, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_786432_p10_l2,      786432, 15310000,  2125376,   25280, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_917504_p10_l2_pf,   917504, 17890000,  2473568,   29504, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_917504_p10_l2,      917504, 17890000,  2473568,   29504, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_1048576_p10_l2_pf, 1048576, 20460000,  2819744,   33728, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_1048576_p10_l2,    1048576, 20460000,  2819744,   33728, 10, 2,      kAny),
  row.two_pass(&fft_x87_minus_1310720_p12_l2_pf, 1310720, 25390000,  3474992,   10496, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_1310720_p12_l2,    1310720, 25390000,  3474992,   10496, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_1572864_p12_l2_pf, 1572864, 30190000,  4140560,   12608, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_1572864_p12_l2,    1572864, 30190000,  4140560,   12608, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_1835008_p12_l2_pf, 1835008, 35200000,  4806176,   14720, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_1835008_p12_l2,    1835008, 35200000,  4806176,   14720, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_2097152_p12_l2_pf, 2097152, 40300000,  5470880,   16832, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_2097152_p12_l2,    2097152, 40300000,  5470880,   16832, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_2621440_p12_l2_pf, 2621440, 50020000,  6803024,   21056, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_2621440_p12_l2,    2621440, 50020000,  6803024,   21056, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_3145728_p12_l2_pf, 3145728, 59510000,  8134208,   25280, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_3145728_p12_l2,    3145728, 59510000,  8134208,   25280, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_3670016_p12_l2_pf, 3670016, 69360000,  9465440,   29504, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_3670016_p12_l2,    3670016, 69360000,  9465440,   29504, 12, 2,      kAny),
  row.two_pass(&fft_x87_minus_4194304_p12_l2_pf, 4194304, 79370000, 10794656,   33728, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_minus_4194304_p12_l2,    4194304, 79370000, 10794656,   33728, 12, 2,      kAny),
};
// clang-format on
static_assert(std::size(kEntries) == 97);

}  // namespace

constinit const fft_table fft_table_x87_minus = kEntries;

}  // namespace vok
