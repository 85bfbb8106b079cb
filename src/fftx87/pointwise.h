// The innermost level, on four neighbouring pairs, fused with the point-wise product and its own inverse.
//
// A forward transform stops after the level; a product of two transformed numbers starts after it.
#pragma once

#include <cstddef>

#include "fftx87/factors.h"
#include "fftx87/slots.h"

namespace vok::x87 {

/// The first four pairs of a minus transform. A product also leaves `sum_inputs` and the wrapped products.
void pointwise_real_block(const Operands& operands);

/// `count` blocks of four pairs from pair `first` of the data on, with one entry of `twiddles` each.
void pointwise_complex_blocks(const Operands& operands, std::ptrdiff_t first, int count,
                              const Twiddles* twiddles);

}  // namespace vok::x87
