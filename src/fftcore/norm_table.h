// What every family of normalisers is built from: the variants, and the order of its table.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "fftcore/routine_interface.h"

namespace vok {

/// What sets one normaliser apart from another: a set of these bits.
enum Variant : int {
  kIrrational = 0,
  kErrchk = FFT_NORM_ERRCHK,      ///< measures the round-off error
  kMulconst = FFT_NORM_MULCONST,  ///< multiplies by the small constant
  kGeneric = FFT_NORM_GENERIC,    ///< clears the upper half of the words
  kZpad = 8,                      ///< folds the upper half of a zero-padded product into the lower
  kRational = 16,                 ///< all words have one size and the weight 1
};
constexpr Variant operator|(Variant a, Variant b) { return Variant(int{a} | int{b}); }
constexpr bool has(Variant variant, Variant bit) { return (variant & bit) != 0; }

template <std::size_t kCount>
using Routines = std::array<fft_procedure, kCount>;

constexpr fft_norm_table make_norm_table(Routines<7> arithmetic, Routines<6> rational,
                                         Routines<4> rational_zpad, Routines<6> irrational,
                                         Routines<4> irrational_zpad) {
  fft_norm_table table{};
  const auto repeats = std::ranges::copy(arithmetic, table.begin()).out;
  std::ranges::copy(Routines<3>{table[FFT_ARITH_ADD], table[FFT_ARITH_SUB], table[FFT_ARITH_ADDSUB]},
                    repeats);
  std::ranges::copy(rational, &table[fft_norm_group(true, false)]);
  std::ranges::copy(rational_zpad, &table[fft_norm_group(true, true)]);
  std::ranges::copy(irrational, &table[fft_norm_group(false, false)]);
  std::ranges::copy(irrational_zpad, &table[fft_norm_group(false, true)]);
  return table;
}

}  // namespace vok
