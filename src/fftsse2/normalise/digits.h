// How a value is cut into a balanced digit and a carry, with additions and multiplications alone.
//
// A carry is kept biased, as 3 * 2^51 + carry. A double of that size has no fraction, so adding a value to
// the carry also rounds the value. Adding the word's rounding constant then scales the bias by the word's
// base, which pushes the digit out as well. For a word of 4 bits:
//
//   carry + value          3 * 2^51 + 43
//   + rounding             3 * 2^55 + 48       the digit is 43 - 48 = -5
//   * inverse base         3 * 2^51 +  3       the next carry, biased again
//
// T is a double for one word, or a Pair for two.
#pragma once

#include <cstdint>

#include "fftcore/routine_interface.h"
#include "fftsse2/pair.h"

namespace vok::sse2 {

inline constexpr double kBias = kDoubleRoundBias;
inline constexpr Pair kNoCarry = broadcast(kBias);

/// The nearest integer, for a magnitude below 2^51.
template <class T>
T rounded(T x) {
  return (x + kBias) - kBias;
}

/// The nearest multiple of a big word's base. Both parts of a value cut there have exact products with a
/// multiplier that the whole value would be too long for.
template <class T>
T high_part(T x, T split_bias) {
  return (x + split_bias) - split_bias;
}

/// The constants of a word's size.
template <class T>
struct Width {
  T rounding, inverse_base;
};

inline Width<Pair> width_of(std::uint8_t class_byte) {
  return {norm_class_constants.rounding[class_byte], norm_class_constants.inverse_base[class_byte]};
}

/// Takes the digit off a biased value, which becomes the biased carry into the next word.
template <class T>
T take_digit(T& biased, Width<T> width) {
  const T upper = biased + width.rounding;
  const T digit = biased - (upper - width.rounding);
  biased = upper * width.inverse_base;
  return digit;
}

/// The same for biased + high, where high is a multiple of the base and may be too large to add at once.
template <class T>
T take_digit(T& biased, Width<T> width, T high) {
  const T upper = biased + width.rounding;
  const T digit = biased - (upper - width.rounding);
  biased = (high + upper) * width.inverse_base;
  return digit;
}

}  // namespace vok::sse2
