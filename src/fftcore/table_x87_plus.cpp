// The x87 transforms for c > 0.
#include "fftcore/table_rows.h"
#include "fftx87/routines.h"

namespace vok {
namespace {

using namespace x87;

// What the rows have in common: the instruction set, the sign, and one norm table for each of the
// two kinds of routine, so a row below gives just its own numbers. The rows run in ascending
// length, and each length is 2^i or 3 * 2^i. From 49152 up a length has two rows, equal but for
// the routine and `needs`, with the kPrefetch row first; a search that takes the first match would
// depend on that order. The bits per word, max_exp / len, shrink over the table: 755 / 32 is 23.6,
// and 79100000 / 4194304 is 18.9.
constexpr fft_row_maker row = {fft_isa::x87, fft_sign::plus, &norm_table_x87_onepass,
                               &norm_table_x87_twopass};

// p is pass2_log2, and l the lines of a column group.
// clang-format off
constexpr fft_table_entry kEntries[] = {
  // routine                        len  max_exp  tables  r15  r16  r17  tail
  row.one_pass(&fft_x87_plus_32,     32,     755,    976,   1,   1,   1,    0),
  row.one_pass(&fft_x87_plus_48,     48,    1111,   1608,   3,   1,   1,    0),
  row.one_pass(&fft_x87_plus_64,     64,    1485,   1952,   4,   1,   1,    0),
  row.one_pass(&fft_x87_plus_96,     96,    2199,   3072,   3,   1,   1,    0),
  row.one_pass(&fft_x87_plus_128,   128,    2947,   3904,   4,   1,   1,  0x1),
  row.one_pass(&fft_x87_plus_192,   192,    4345,   6288,   6,   3,   1,    0),
  row.one_pass(&fft_x87_plus_256,   256,    5817,   7808,   8,   4,   1,  0x1),
  row.one_pass(&fft_x87_plus_384,   384,    8607,  12432,  12,   3,   1,    0),
  row.one_pass(&fft_x87_plus_512,   512,   11515,  15616,  16,   4,   1,  0x1),
  row.one_pass(&fft_x87_plus_768,   768,   17001,  25008,  24,   6,   3,  0x1),
  row.one_pass(&fft_x87_plus_1024, 1024,   22701,  31232,  32,   8,   4,  0x1),
  row.one_pass(&fft_x87_plus_1536, 1536,   33569,  49872,  48,  12,   3,    0),
  row.one_pass(&fft_x87_plus_2048, 2048,   44951,  62464,  64,  16,   4,  0x1),
  row.one_pass(&fft_x87_plus_3072, 3072,   66319,  99888,  96,  24,   6,  0x3),
  row.one_pass(&fft_x87_plus_4096, 4096,   88747, 124928, 128,  32,   8,  0x4),

  // routine                                        len   max_exp    tables  scratch   p  l      needs
  row.two_pass(&fft_x87_plus_6144_p8_l4,           6144,   130600,    26512,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_8192_p8_l4,           8192,   174000,    32960,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_12288_p8_l4,         12288,   257700,    46000,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_16384_p8_l4,         16384,   344700,    58752,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_24576_p8_l4,         24576,   508600,    84688,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_32768_p8_l4,         32768,   679400,   110336,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_49152_p8_l4_pf,      49152,  1006000,   162352,       0,  8, 4, kPrefetch),
  row.two_pass(&fft_x87_plus_49152_p8_l4,         49152,  1006000,   162352,       0,  8, 4,      kAny),
  row.two_pass(&fft_x87_plus_65536_p8_l2_pf,      65536,  1345000,   213504,       0,  8, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_65536_p8_l2,         65536,  1345000,   213504,       0,  8, 2,      kAny),
  row.two_pass(&fft_x87_plus_98304_p10_l2_pf,     98304,  1983000,   290512,       0, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_98304_p10_l2,        98304,  1983000,   290512,       0, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_131072_p10_l2_pf,   131072,  2652000,   377600,       0, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_131072_p10_l2,      131072,  2652000,   377600,       0, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_196608_p10_l2_pf,   196608,  3924000,   552496,    6144, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_196608_p10_l2,      196608,  3924000,   552496,    6144, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_262144_p10_l2_pf,   262144,  5242000,   726528,    8384, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_262144_p10_l2,      262144,  5242000,   726528,    8384, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_393216_p10_l2_pf,   393216,  7733000,  1076176,   12608, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_393216_p10_l2,      393216,  7733000,  1076176,   12608, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_524288_p10_l2_pf,   524288, 10320000,  1424384,   16832, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_524288_p10_l2,      524288, 10320000,  1424384,   16832, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_786432_p10_l2_pf,   786432, 15260000,  2123824,   25280, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_786432_p10_l2,      786432, 15260000,  2123824,   25280, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_1048576_p10_l2_pf, 1048576, 20360000,  2820096,   33728, 10, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_1048576_p10_l2,    1048576, 20360000,  2820096,   33728, 10, 2,      kAny),
  row.two_pass(&fft_x87_plus_1572864_p12_l2_pf, 1572864, 30070000,  4111312,   24896, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_1572864_p12_l2,    1572864, 30070000,  4111312,   24896, 12, 2,      kAny),
  row.two_pass(&fft_x87_plus_2097152_p12_l2_pf, 2097152, 40110000,  5442560,   33216, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_2097152_p12_l2,    2097152, 40110000,  5442560,   33216, 12, 2,      kAny),
  row.two_pass(&fft_x87_plus_3145728_p12_l2_pf, 3145728, 59360000,  8108080,   25280, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_3145728_p12_l2,    3145728, 59360000,  8108080,   25280, 12, 2,      kAny),
  row.two_pass(&fft_x87_plus_4194304_p12_l2_pf, 4194304, 79100000, 10770432,   33728, 12, 2, kPrefetch),
  row.two_pass(&fft_x87_plus_4194304_p12_l2,    4194304, 79100000, 10770432,   33728, 12, 2,      kAny),
};
// clang-format on
static_assert(std::size(kEntries) == 49);

}  // namespace

// constinit lets this compile only if the initialiser is a constant, so the table is ready before
// any dynamic initialisation runs, and static constructors in other files can read it. kEntries
// has static storage and lasts as long as the program, however fft_table refers to it. A const at
// namespace scope is local to its file unless an earlier declaration says extern, so other files
// reach this name only through such a declaration in an included header. A new row also needs a
// new count in the assertion above, now 15 one-pass rows and 34 two-pass ones.
constinit const fft_table fft_table_x87_plus = kEntries;

}  // namespace vok
