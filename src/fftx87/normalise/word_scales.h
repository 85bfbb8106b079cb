// The size and the weight of the two words of a pair, however the tables hold them.
//
// Each kind offers, for lane 0 or 1:
//   classes          the pair's class byte
//   unweight(x)      from an output of the transform to the coefficient of the product, times k
//   reweight(digit)  from a digit to the stored word
#pragma once

#include <cstdint>

#include "fftcore/routine_interface.h"
#include "fftx87/factors.h"
#include "fftx87/geometry.h"

namespace vok::x87 {

struct Weight {
  double inverse;  ///< in `weight_table` it includes the scale 2k / len
  double forward;
};

/// All words are small, and all weights are 1.
struct RationalScales {
  static constexpr std::uint8_t classes = 0;
  const Weight* first;

  Real unweight(Real x, int) const { return x * first->inverse; }
  Real reweight(Real digit, int) const { return digit; }
};

struct OnePassScales {
  std::uint8_t classes;
  const Weight* lanes;

  Real unweight(Real x, int lane) const { return x * lanes[lane].inverse; }
  Real reweight(Real digit, int lane) const { return digit * lanes[lane].forward; }
};

/// The weight is the column's times the row's, halved where their exponents add up to 1 or more.
struct TwoPassScales {
  std::uint8_t classes;
  const Weight* column;
  const Weight* row_lanes;

  Real unweight(Real x, int lane) const {
    return x * column->inverse * class_unweight_factors[classes][lane] * row_lanes[lane].inverse;
  }
  Real reweight(Real digit, int lane) const {
    return digit * column->forward * class_reweight_factors[classes][lane] * row_lanes[lane].forward;
  }
};

/// From a stored word back to its digit, but for a rounding error.
inline Real digit_of(Real word, const auto& scales, int lane) {
  return scales.unweight(word, lane) * xmm_constant_pairs.unscale[0];
}

inline OnePassScales one_pass_scales(int pair) {
  return {fft_table_ptrs.word_class_bytes[pair], entries_of<Weight>(fft_table_ptrs.weight_table) + 2 * pair};
}

inline const Weight* row_weights(int row) {
  return entries_of<Weight>(fft_table_ptrs.twopass_norm_group_table) + 2 * row;
}

/// The class bytes lie in the order of normalising: group by group, and in a group row by row.
inline TwoPassScales two_pass_scales(const Geometry& geometry, int row, int column) {
  const int width = geometry.group_width;
  return {fft_table_ptrs.word_class_bytes[(column / width * geometry.rows + row) * width + column % width],
          entries_of<Weight>(fft_table_ptrs.weight_table) + column, row_weights(row)};
}

}  // namespace vok::x87
