/*
 * Finishes the forward transform on blocks of four pairs, multiplies, and begins the inverse, so
 * that a block is loaded once for all three steps. The real block has kernels of its own, while
 * the complex blocks of a square or an ordinary product go through one fused butterfly that
 * differs only in the product it is given. Results stay unscaled: each block comes back four times
 * too large.
 */
#include "fftx87/pointwise.h"

#include "fftx87/complex_kernels.h"
#include "fftx87/real_kernels.h"
#include "fftx87/saved_words.h"

namespace vok::x87 {
namespace {

Complex squared(Complex z) {
  const Real cross = z.re * z.im;
  return {z.re * z.re - z.im * z.im, cross + cross};
}

Complex times(Complex z, const Pair& y) {
  const Real re = z.re * y.re - z.im * y.im;
  forget_loads();
  return {re, z.re * y.im + z.im * y.re};
}

/// `product(z, j)` gives the product for the transformed value z of pair j. The outputs 0 and 1 of the
/// butterfly are finished first, while the makings of the other two wait in the block itself.
void fused_block(Pair* x, const Twiddles& w, const auto& product) {
  // Twiddles go on before the forward butterfly and come off after the inverse one. For example, a
  // block 1, 0, 0, 0 transforms to four ones, and its square returns as 4, 0, 0, 0.
  Complex odd_sum = rotate(x[1], w.w1), odd_difference = rotate(x[3], w.w3);
  butterfly(odd_sum, odd_difference);
  store(x[3], odd_difference);
  Complex even_difference = rotate(x[2], w.w2), even_sum = load(x[0]);
  butterfly(even_sum, even_difference);
  store(x[2], even_difference);

  butterfly(even_sum, odd_sum);
  // Pairs 2 and 3 of the block are already overwritten here, but `product` has yet to read entries
  // 2 and 3 of a second factor. That factor must therefore not share memory with the block.
  Complex low = product(even_sum, 0), low_difference = product(odd_sum, 1);
  butterfly(low, low_difference);
  store(x[1], low_difference);

  forget_loads();
  Complex z2 = load(x[2]), z3 = load(x[3]);
  turned_butterfly(z2, z3);
  Complex high = product(z2, 2), high_difference = product(z3, 3);
  butterfly(high, high_difference);
  butterfly(low, high);
  store(x[0], low);
  w.w2.store_unrotated(x[2], high);

  low_difference = load(x[1]);
  // The same turn as in the forward half, but its two results go to pairs 3 and 1 in crossed
  // order, which makes it the inverse.
  turned_butterfly(low_difference, high_difference);
  w.w3.store_unrotated(x[3], low_difference);
  w.w1.store_unrotated(x[1], high_difference);
}

void multiply_pairs(Pair* dest, const Pair* x, const Pair* y, int first, int end) {
  for (int j = first; j < end; ++j) store(dest[j], times(load(x[j]), y[j]));
}

}  // namespace

void pointwise_real_block(const Operands& operands) {
  Pair* dest = as_pairs(operands.dest);
  if (transforms_forward()) RealRadix4<Remainders>{}.forward(Butterfly<4>(dest));
  if (!is_product()) return;
  if (fft_zero_padded) form_wrapped_products(operands);

  // Pair 0 holds two real values: the sum of the words and their alternating sum.
  const Pair* x = as_pairs(operands.source);
  const Pair* y = as_pairs(operands.factor);
  // Both products are formed before anything is stored, since the destination can also be a
  // factor. The header gets the full product of the two word sums, the pair gets half: sums of 3
  // and 5 leave 15 in the header and 7.5 in the pair.
  const Complex real_products{Real{x->re} * y->re, Real{x->im} * y->im};
  fft_header(operands.dest).sum_inputs = static_cast<double>(real_products.re);
  store(dest[0], real_products * 0.5f);
  multiply_pairs(dest, x, y, 1, 4);
  RealRadix4<Remainders>{}.inverse(Butterfly<4>(dest));
}

[[gnu::flatten]] void pointwise_complex_blocks(const Operands& operands, std::ptrdiff_t first, int count,
                                               const Twiddles* twiddles) {
  // One offset serves all three numbers, so they must share the same layout, including any gaps.
  Pair* const dest = as_pairs(operands.dest) + first;
  const Pair* const x = as_pairs(operands.source) + first;
  const Pair* const y = as_pairs(operands.factor) + first;
  const auto for_each_block = [=](const auto& treat) {
    for (std::ptrdiff_t block = 0; block < count; ++block) treat(4 * block, twiddles[block]);
  };
  // The operation comes from the global cell, so `operands_of` must have recorded it before this
  // call.
  switch (fft_op_code) {
    case FFT_OP_FFT_ONLY:
      return for_each_block(
          [=](std::ptrdiff_t at, const Twiddles& w) { TwiddledRadix4{w}.forward(Butterfly<4>(dest + at)); });
    case FFT_OP_SQUARE:
      return for_each_block([=](std::ptrdiff_t at, const Twiddles& w) {
        fused_block(dest + at, w, [](Complex z, int) { return squared(z); });
      });
    case FFT_OP_MULTIPLY:
      return for_each_block([=](std::ptrdiff_t at, const Twiddles& w) {
        fused_block(dest + at, w, [=](Complex z, int j) { return times(z, y[at + j]); });
      });
    case FFT_OP_MULTIPLY_TRANSFORMED:
      return for_each_block([=](std::ptrdiff_t at, const Twiddles& w) {
        // Both factors are transformed already, so only the product and the inverse remain. Each
        // pair is read before it is stored, so the destination may be one of the factors.
        multiply_pairs(dest + at, x + at, y + at, 0, 4);
        TwiddledRadix4{w}.inverse(Butterfly<4>(dest + at));
      });
  }
}

}  // namespace vok::x87
