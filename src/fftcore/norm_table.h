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

/// The table of a family whose normaliser of each variant `normaliser` gives, as `normaliser.template
/// operator()<variant>()`. Each group lists its normalisers plain, with the error check, with the constant,
/// with both, generic, and generic with the check; a zero-padded group the first four of them.
template <class Normaliser>
constexpr fft_norm_table norm_table_of(Routines<7> arithmetic, Normaliser normaliser) {
  const auto routines = [&]<Variant... kVariants>() {
    return Routines<sizeof...(kVariants)>{normaliser.template operator()<kVariants>()...};
  };
  const auto group = [&]<Variant w>() {
    return routines.template operator()<w, w | kErrchk, w | kMulconst, w | kMulconst | kErrchk, w | kGeneric,
                                        w | kGeneric | kErrchk>();
  };
  const auto zero_padded = [&]<Variant w>() {
    return routines.template
    operator()<w | kZpad, w | kZpad | kErrchk, w | kZpad | kMulconst, w | kZpad | kMulconst | kErrchk>();
  };
  return make_norm_table(
      arithmetic, group.template operator()<kRational>(), zero_padded.template operator()<kRational>(),
      group.template operator()<kIrrational>(), zero_padded.template operator()<kIrrational>());
}

}  // namespace vok
