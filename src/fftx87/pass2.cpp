/*
 * Applies the second outer level to a complex row, and instantiates the row loops for three row
 * lengths, with and without prefetching. Each quarter of the row goes through the same loop, with
 * its own selection from 16 factors at the end of the row's record. The row loops call this level
 * right after the outermost one on the way forward, and right before it on the way back.
 */
#include "fftx87/pass2.h"

#include "fftx87/complex_kernels.h"
#include "fftx87/two_pass.h"

namespace vok::x87 {
namespace {

/// `multiply(butterfly, e)` runs one butterfly with the four factors e of its position in the element.
[[gnu::noinline, gnu::flatten]] void across_quarter(Column row, int elements, int quarter,
                                                    const Factor* factors, const auto& multiply) {
  // A row of 256 pairs has 64 elements, so the stride is 4. Quarter 1 then starts at element 16,
  // and its first butterflies join elements 16, 20, 24 and 28.
  const int stride = elements / 16;
  for (int j = 0; j < stride; ++j)
    for (Butterfly<4> z(row, row, 4 * stride * quarter + j, stride); z.position() < 4; z.next_position())
      multiply(z, factors + 4 * z.position());
}

/// The factors are one angle of the position, plus 0 to 3 sixteenths of a turn. Each quarter of the row needs
/// its own multiples of a sixteenth, which quarter turns complete.
void second_level(const Column& row, int elements, const Factor* factors, auto radix4) {
  using Z = const Butterfly<4>&;
  across_quarter(row, elements, 0, factors, [=](Z z, const Factor* e) { radix4(z, e[0], e[0], e[0], e[0]); });
  // A quarter turn is four sixteenths, so the offsets are 0, 2, 4 and 6 sixteenths here, 0 to 3 in
  // quarter 2, and 0, 3, 6 and 9 in quarter 3.
  across_quarter(row, elements, 1, factors,
                 [=](Z z, const Factor* e) { radix4(z, e[0], e[2], times_i(e[0]), times_i(e[2])); });
  across_quarter(row, elements, 2, factors, [=](Z z, const Factor* e) { radix4(z, e[0], e[1], e[2], e[3]); });
  across_quarter(row, elements, 3, factors,
                 [=](Z z, const Factor* e) { radix4(z, e[0], e[3], times_i(e[2]), times_i(times_i(e[1]))); });
}

}  // namespace

void run_second_row_level(Direction direction, const Column& row, int elements, const Factor* factors) {
  if (direction == Direction::forward)
    second_level(row, elements, factors, [](const auto&... arguments) { radix4_forward(arguments...); });
  else
    second_level(row, elements, factors, [](const auto&... arguments) { radix4_inverse(arguments...); });
}

// The names count doubles, the template argument is the logarithm of the pairs: 2^8 pairs are 512
// doubles.
void pass2_x87_512_plain_first(const Operands& operands) { Pass2<8, NoPrefetch>::first(operands); }
void pass2_x87_512_plain_blocks(const Operands& operands) { Pass2<8, NoPrefetch>::blocks(operands); }
void pass2_x87_512_pf_first(const Operands& operands) { Pass2<8, PrefetchT1>::first(operands); }
void pass2_x87_512_pf_blocks(const Operands& operands) { Pass2<8, PrefetchT1>::blocks(operands); }
void pass2_x87_2048_plain_first(const Operands& operands) { Pass2<10, NoPrefetch>::first(operands); }
void pass2_x87_2048_plain_blocks(const Operands& operands) { Pass2<10, NoPrefetch>::blocks(operands); }
void pass2_x87_2048_pf_first(const Operands& operands) { Pass2<10, PrefetchT1>::first(operands); }
void pass2_x87_2048_pf_blocks(const Operands& operands) { Pass2<10, PrefetchT1>::blocks(operands); }
// 2^12 pairs make 1024 elements and five outer levels, with strides 256, 64, 16, 4 and 1.
void pass2_x87_8192_plain_first(const Operands& operands) { Pass2<12, NoPrefetch>::first(operands); }
void pass2_x87_8192_plain_blocks(const Operands& operands) { Pass2<12, NoPrefetch>::blocks(operands); }
void pass2_x87_8192_pf_first(const Operands& operands) { Pass2<12, PrefetchT1>::first(operands); }
void pass2_x87_8192_pf_blocks(const Operands& operands) { Pass2<12, PrefetchT1>::blocks(operands); }

}  // namespace vok::x87
