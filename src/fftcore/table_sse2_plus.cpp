// The SSE2 transforms for c > 0.
#include "fftcore/table_rows.h"
#include "fftsse2/in_place/members.h"
#include "fftsse2/normalise/norm_tables.h"
#include "fftsse2/one_pass/members.h"
#include "fftsse2/scratch16k_3dn/members.h"
#include "fftsse2/scratch16k_lower/members.h"
#include "fftsse2/scratch16k_upper/members.h"
#include "fftsse2/scratch32k/members.h"
#include "fftsse2/scratch32k_3dn/members.h"
#include "fftsse2/scratch4k/members.h"
#include "fftsse2/scratch8k/members.h"

namespace vok {
namespace {

using namespace sse2::in_place;
using namespace sse2::scratch4k;
using namespace sse2::scratch8k;
using namespace sse2::scratch16k_lower;
using namespace sse2::scratch16k_upper;
using namespace sse2::scratch16k_3dn;
using namespace sse2::scratch32k;
using namespace sse2::scratch32k_3dn;

constexpr fft_row_maker row = {fft_isa::sse2, fft_sign::plus, &norm_table_sse2_onepass,
                               &norm_table_sse2_twopass, &norm_table_sse2_twopass_3dnow};

// p is pass2_log2, and l the lines of a column group.
// clang-format off
constexpr fft_table_entry kEntries[] = {
  // routine                         len  max_exp  tables  r15   r16   r17   tail
  row.one_pass(&fft_sse2_plus_32,     32,     739,   1152,   1,    1,    1,   0x1),
  row.one_pass(&fft_sse2_plus_48,     48,    1095,   1920,   1,    1,    1,   0x1),
  row.one_pass(&fft_sse2_plus_64,     64,    1465,   2432,   1,    1,    1,   0x1),
  row.one_pass(&fft_sse2_plus_96,     96,    2173,   3328,   3,    1,    1,   0x1),
  row.one_pass(&fft_sse2_plus_128,   128,    2897,   4352,   4,    1,    2,   0x1),
  row.one_pass(&fft_sse2_plus_192,   192,    4295,   6784,   6,    3,    3,   0x1),
  row.one_pass(&fft_sse2_plus_256,   256,    5729,   8576,   8,    4,    4,   0x1),
  row.one_pass(&fft_sse2_plus_384,   384,    8493,  13312,  12,    3,    6,   0x1),
  row.one_pass(&fft_sse2_plus_512,   512,   11319,  17152,  16,    4,  520,   0x1),
  row.one_pass(&fft_sse2_plus_768,   768,   16779,  26624,  24,  774,  780,   0x1),
  row.one_pass(&fft_sse2_plus_1024, 1024,   22381,  34304,  32, 1032, 1040,   0x1),
  row.one_pass(&fft_sse2_plus_1536, 1536,   33189,  52992,  48,   12, 1560,   0x3),
  row.one_pass(&fft_sse2_plus_2048, 2048,   44221,  68608,  64,   16, 2080, 0x204),
  row.one_pass(&fft_sse2_plus_3072, 3072,   65519, 106112,  96, 1560, 3120, 0x303),
  row.one_pass(&fft_sse2_plus_4096, 4096,   87271, 137216, 128, 2080, 4160, 0x404),
  row.one_pass(&fft_sse2_plus_6144, 6144,  129600, 211968, 192, 3120, 6240, 0x603),
  row.one_pass(&fft_sse2_plus_8192, 8192,  172400, 274432, 256, 4160, 8320, 0x804),

  // routine                                                  len    max_exp    tables  scratch   p  l              needs   r13
  row.two_pass(&fft_sse2_plus_12288_p8_l8_3dn,              12288,    254800,    64896,       0,  8, 8,            k3DNow,  897),
  row.two_pass(&fft_sse2_plus_12288_p8_l8,                  12288,    254800,    64896,       0,  8, 8,              kAny,  897),
  row.two_pass(&fft_sse2_plus_16384_p8_l8_3dn,              16384,    339100,    84224,       0,  8, 8,            k3DNow,  897),
  row.two_pass(&fft_sse2_plus_16384_p8_l8,                  16384,    339100,    84224,       0,  8, 8,              kAny,  897),
  row.two_pass(&fft_sse2_plus_24576_p8_l8_3dn,              24576,    503400,   123904,       0,  8, 8,            k3DNow,  897),
  row.two_pass(&fft_sse2_plus_24576_p8_l8,                  24576,    503400,   123904,       0,  8, 8,              kAny,  897),
  row.two_pass(&fft_sse2_plus_32768_p8_l8_3dn,              32768,    669600,   162816,       0,  8, 8,            k3DNow,  897),
  row.two_pass(&fft_sse2_plus_32768_p8_l8,                  32768,    669600,   162816,       0,  8, 8,              kAny,  897),
  row.two_pass(&fft_sse2_plus_49152_p11_l8_3dn,             49152,    992800,   145280,       0, 11, 8,            k3DNow,    1),
  row.two_pass(&fft_sse2_plus_49152_p11_l8,                 49152,    992800,   145280,       0, 11, 8,              kAny,    1),
  row.two_pass(&fft_sse2_plus_65536_p11_l8_3dn,             65536,   1320000,   178560,       0, 11, 8,            k3DNow,    1),
  row.two_pass(&fft_sse2_plus_65536_p11_l8,                 65536,   1320000,   178560,       0, 11, 8,              kAny,    1),
  row.two_pass(&fft_sse2_plus_98304_p11_l8_3dn,             98304,   1962000,   245632,       0, 11, 8,            k3DNow,    1),
  row.two_pass(&fft_sse2_plus_98304_p11_l8,                 98304,   1962000,   245632,       0, 11, 8,              kAny,    1),
  row.two_pass(&fft_sse2_plus_131072_p11_l8_3dn,           131072,   2610000,   312064,       0, 11, 8,            k3DNow,    1),
  row.two_pass(&fft_sse2_plus_131072_p11_l8,               131072,   2610000,   312064,       0, 11, 8,              kAny,    1),
  row.two_pass(&fft_sse2_plus_196608_p10_l4_3dn,           196608,   3867000,   529536,   12928, 10, 4,            k3DNow,    1),
  row.two_pass(&fft_sse2_plus_196608_p10_l2,               196608,   3867000,   529536,    6784, 10, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_262144_p10_l2_3dn,           262144,   5146000,   697344,    9088, 10, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_262144_p10_l8_c256,          262144,   5146000,   697344,   33664, 10, 8,           l2(256),  513),
  row.two_pass(&fft_sse2_plus_262144_p10_l4,               262144,   5146000,   697344,   17280, 10, 4,              kAny,    1),
  row.two_pass(&fft_sse2_plus_393216_p10_l2_3dn,           393216,   7635000,  1036288,   13696, 10, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_393216_p10_l8_c512,          393216,   7635000,  1036288,   50560, 10, 8,           l2(512),  513),
  row.two_pass(&fft_sse2_plus_393216_p10_l4,               393216,   7635000,  1036288,   25984, 10, 4,              kAny,    1),
  row.two_pass(&fft_sse2_plus_524288_p10_l2_3dn,           524288,  10150000,  1372160,   18304, 10, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_524288_p10_l8_c512,          524288,  10150000,  1372160,   67456, 10, 8,           l2(512),  513),
  row.two_pass(&fft_sse2_plus_524288_p10_l4,               524288,  10150000,  1372160,   34688, 10, 4,              kAny,    1),
  row.two_pass(&fft_sse2_plus_786432_p12_l4_3dn,           786432,  15040000,  1285248,   12928, 12, 4,            k3DNow,  513),
  row.two_pass(&fft_sse2_plus_786432_p12_l4_c1024,         786432,  15040000,  1285248,   12928, 12, 4,          l2(1024),  513),
  row.two_pass(&fft_sse2_plus_786432_p11_l8_c512,          786432,  15040000,  1648640,   50560, 11, 8,           l2(512),    1),
  row.two_pass(&fft_sse2_plus_786432_p11_l4_c256,          786432,  15040000,  1648640,   25984, 11, 4,           l2(256),  513),
  row.two_pass(&fft_sse2_plus_786432_p11_l2,               786432,  15040000,  1648640,   13696, 11, 2,              kAny, -127),
  row.two_pass(&fft_sse2_plus_1048576_p12_l2_3dn,         1048576,  20000000,  1682432,    9088, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_1048576_p12_l8_c2048,       1048576,  20000000,  1682432,   33664, 12, 8,          l2(2048), 1025),
  row.two_pass(&fft_sse2_plus_1048576_p11_l8_c512,        1048576,  20000000,  2181120,   67456, 11, 8,           l2(512),    1),
  row.two_pass(&fft_sse2_plus_1048576_p12_l2_c257,        1048576,  20000000,  1682432,    9088, 12, 2,           l2(257),  257),
  row.two_pass(&fft_sse2_plus_1048576_p11_l4_c256,        1048576,  20000000,  2181120,   34688, 11, 4,           l2(256),  513),
  row.two_pass(&fft_sse2_plus_1048576_p11_l2,             1048576,  20000000,  2181120,   18304, 11, 2,              kAny, -127),
  row.two_pass(&fft_sse2_plus_1572864_p12_l2_3dn,         1572864,  29640000,  2480128,   13696, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_1572864_p12_l8_c512,        1572864,  29640000,  2480128,   52096, 12, 8,           l2(512), 1025),
  row.two_pass(&fft_sse2_plus_1572864_p12_l2_c257,        1572864,  29640000,  2480128,   15232, 12, 2,           l2(257),  257),
  row.two_pass(&fft_sse2_plus_1572864_p11_l2_c256,        1572864,  29640000,  3252352,   27520, 11, 2,           l2(256),  257),
  row.two_pass(&fft_sse2_plus_1572864_p11_l2,             1572864,  29640000,  3252352,   27520, 11, 2,              kAny, -127),
  row.two_pass(&fft_sse2_plus_2097152_p12_l2_3dn,         2097152,  39390000,  3274752,   18304, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_2097152_p12_l8_c512,        2097152,  39390000,  3274752,   67456, 12, 8,           l2(512), 1025),
  row.two_pass(&fft_sse2_plus_2097152_p12_l2_c256,        2097152,  39390000,  3274752,   18304, 12, 2,           l2(256),  257),
  row.two_pass(&fft_sse2_plus_2097152_p11_l2,             2097152,  39390000,  4317184,   36736, 11, 2,              kAny, -127),
  row.two_pass(&fft_sse2_plus_3145728_p13_l2_c512_3dn,    3145728,  58410000,  4143104,   13696, 13, 2,  l2(512) | k3DNow,  257),
  row.two_pass(&fft_sse2_plus_3145728_p12_l2_3dn,         3145728,  58410000,  4870272,   27520, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_3145728_p12_l8_c1024,       3145728,  58410000,  4870272,  101248, 12, 8,          l2(1024), 1025),
  row.two_pass(&fft_sse2_plus_3145728_p12_l4_c512,        3145728,  58410000,  4870272,   52096, 12, 4,           l2(512),  513),
  row.two_pass(&fft_sse2_plus_3145728_p12_l2,             3145728,  58410000,  4870272,   27520, 12, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_4194304_p13_l2_c512_3dn,    4194304,  77700000,  5462016,   18304, 13, 2,  l2(512) | k3DNow,  257),
  row.two_pass(&fft_sse2_plus_4194304_p12_l2_3dn,         4194304,  77700000,  6459392,   36736, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_4194304_p12_l8_c1024,       4194304,  77700000,  6459392,  135040, 12, 8,          l2(1024), 1025),
  row.two_pass(&fft_sse2_plus_4194304_p12_l4_c512,        4194304,  77700000,  6459392,   69504, 12, 4,           l2(512),  513),
  row.two_pass(&fft_sse2_plus_4194304_p12_l2,             4194304,  77700000,  6459392,   36736, 12, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_6291456_p12_l8_c1024_3dn,   6291456, 115000000,  9650176,  202624, 12, 8, l2(1024) | k3DNow, 1025),
  row.two_pass(&fft_sse2_plus_6291456_p12_l2_3dn,         6291456, 115000000,  9650176,   55168, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_6291456_p12_l8_c2048,       6291456, 115000000,  9650176,  202624, 12, 8,          l2(2048), 1025),
  row.two_pass(&fft_sse2_plus_6291456_p12_l4_c1024,       6291456, 115000000,  9650176,  104320, 12, 4,          l2(1024),  513),
  row.two_pass(&fft_sse2_plus_6291456_p12_l2,             6291456, 115000000,  9650176,   55168, 12, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_8388608_p12_l8_c1024_3dn,   8388608, 153100000, 12828672,  270208, 12, 8, l2(1024) | k3DNow, 1025),
  row.two_pass(&fft_sse2_plus_8388608_p12_l2_3dn,         8388608, 153100000, 12828672,   73600, 12, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_8388608_p12_l8_c2048,       8388608, 153100000, 12828672,  270208, 12, 8,          l2(2048), 1025),
  row.two_pass(&fft_sse2_plus_8388608_p12_l4_c1024,       8388608, 153100000, 12828672,  139136, 12, 4,          l2(1024),  513),
  row.two_pass(&fft_sse2_plus_8388608_p12_l2,             8388608, 153100000, 12828672,   73600, 12, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_12582912_p13_l8_c1024_3dn, 12582912, 226800000, 16031744,  202624, 13, 8, l2(1024) | k3DNow, 1025),
  row.two_pass(&fft_sse2_plus_12582912_p13_l2_3dn,       12582912, 226800000, 16031744,   55168, 13, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_12582912_p13_l4_c1024,     12582912, 226800000, 16031744,  104320, 13, 4,          l2(1024),  513),
  row.two_pass(&fft_sse2_plus_12582912_p13_l2,           12582912, 226800000, 16031744,   55168, 13, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_16777216_p13_l8_c1024_3dn, 16777216, 301900000, 21307392,  270208, 13, 8, l2(1024) | k3DNow, 1025),
  row.two_pass(&fft_sse2_plus_16777216_p13_l2_3dn,       16777216, 301900000, 21307392,   73600, 13, 2,            k3DNow,  257),
  row.two_pass(&fft_sse2_plus_16777216_p13_l4_c1024,     16777216, 301900000, 21307392,  139136, 13, 4,          l2(1024),  513),
  row.two_pass(&fft_sse2_plus_16777216_p13_l2,           16777216, 301900000, 21307392,   73600, 13, 2,              kAny,  257),
  row.two_pass(&fft_sse2_plus_25165824_p13_l4_c1024_3dn, 25165824, 446900000, 31883392,  208768, 13, 4, l2(1024) | k3DNow,  513),
  row.two_pass(&fft_sse2_plus_25165824_p13_l2_3dn,       25165824, 446900000, 31883392,  110464, 13, 2,            k3DNow, -127),
  row.two_pass(&fft_sse2_plus_25165824_p13_l4_c2048,     25165824, 446900000, 31883392,  208768, 13, 4,          l2(2048),  513),
  row.two_pass(&fft_sse2_plus_25165824_p13_l2_c1024,     25165824, 446900000, 31883392,  110464, 13, 2,          l2(1024),  257),
  row.two_pass(&fft_sse2_plus_25165824_p13_l2,           25165824, 446900000, 31883392,  110464, 13, 2,              kAny, -127),
  row.two_pass(&fft_sse2_plus_33554432_p13_l2_c1024_3dn, 33554432, 594600000, 42434560,  147328, 13, 2, l2(1024) | k3DNow,  257),
  row.two_pass(&fft_sse2_plus_33554432_p13_l2_3dn,       33554432, 594600000, 42434560,  147328, 13, 2,            k3DNow, -127),
  row.two_pass(&fft_sse2_plus_33554432_p13_l4_c2048,     33554432, 594600000, 42434560,  278400, 13, 4,          l2(2048),  513),
  row.two_pass(&fft_sse2_plus_33554432_p13_l2_c1024,     33554432, 594600000, 42434560,  147328, 13, 2,          l2(1024),  257),
  row.two_pass(&fft_sse2_plus_33554432_p13_l2,           33554432, 594600000, 42434560,  147328, 13, 2,              kAny, -127),
};
// clang-format on
static_assert(std::size(kEntries) == 102);

}  // namespace

constinit const fft_table fft_table_sse2_plus = kEntries;

}  // namespace vok
