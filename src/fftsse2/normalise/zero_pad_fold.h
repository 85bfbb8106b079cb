// The end of a zero-padded normalisation, for both layouts.
//
// The word steps have left k * product mod N in the lower half, but for what stands at 2^n and above: the
// last carry, the last pending high part, and the seven coefficients in `zero_pad_products` that lie beyond
// the end of the transform. Their sum is divided by k. The remainder stays at 2^n, in the four words above
// the lower half, and the quotient wraps around to word 0 times -c.
#pragma once

#include <array>

#include "fftsse2/normalise/chain_joins.h"
#include "fftsse2/normalise/word_step.h"

namespace vok::sse2 {

/// Words 0 to 6, which take the quotient. The words from len/2 on repeat their sizes and weights.
using BottomWords = std::array<Word<double>, 7>;
/// Words len/2 to len/2 + 3, which take the remainder.
using OverflowWords = std::array<double*, 4>;

/// `carry` is biased, and `pending` is not.
void fold_zero_pad_top(double carry, double pending, const FoldFactors& factors, const BottomWords& bottom,
                       const OverflowWords& overflow);

}  // namespace vok::sse2
