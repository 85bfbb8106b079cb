// One rule gives the levels of every x87 transform: of a whole one-pass number, and of pass 1's columns.
//
// A level cuts the column into blocks of radix * stride elements. In a minus transform block 0 is the real
// unit; every other block takes the next entry of the level's table. For 40 elements, minus:
//
//   stride 8    | real radix 5                                                   |
//   stride 4    | halves, radix 2 | radix 4, entry 0       | radix 4, entry 1    |
//   stride 1    | real 4 | entry 0 | entry 1 | entry 2 |          ...  | entry 8 |
#pragma once

#include <array>
#include <bit>
#include <span>

#include "fftcore/routine_interface.h"

namespace vok::x87 {

using Sign = fft_sign;
using enum fft_sign;

/// What treats the first block of a level. "halves" kernels split the lanes first.
enum class RealKernel { none, halves, halves2, halves3, halves4, odd5, odd7, radix2, radix4 };

/// What treats all other blocks.
enum class ComplexKernel { none, radix2, radix4, premultiplied3, premultiplied4 };

struct Level {
  RealKernel real;
  ComplexKernel complex;
  int stride;  ///< between the elements of a butterfly

  /// Which of the level tables belongs to a twiddled level: its stride is that power of 4.
  constexpr int table() const { return std::countr_zero(static_cast<unsigned>(stride)) / 2; }
};

/// The levels in forward order. The last has stride 1.
struct Plan {
  Sign sign;
  int elements;
  int level_count = 0;
  std::array<Level, 6> all_levels{};

  constexpr std::span<const Level> levels() const { return std::span(all_levels).first(level_count); }
  constexpr void add(Level level) { all_levels.at(level_count++) = level; }
};

constexpr Level radix4_level(Sign sign, int stride) {
  return {sign == minus ? RealKernel::radix4 : RealKernel::none, ComplexKernel::radix4, stride};
}

/// The level that takes the odd factor out of the length, or a factor of 4 if there is none.
constexpr Level first_level(int elements, Sign sign) {
  const int radix = elements % 3 == 0 ? 3 : elements % 5 == 0 ? 5 : elements % 7 == 0 ? 7 : 4;
  if (sign == plus)
    return {RealKernel::none, radix == 3 ? ComplexKernel::premultiplied3 : ComplexKernel::premultiplied4,
            elements / radix};
  constexpr std::array kByRadix = {RealKernel::halves3, RealKernel::halves4, RealKernel::odd5,
                                   RealKernel::none, RealKernel::odd7};
  return {kByRadix[radix - 3], ComplexKernel::none, elements / radix};
}

constexpr Plan plan(int elements, Sign sign) {
  Plan result{sign, elements};
  const Level first = first_level(elements, sign);
  result.add(first);

  // A second level brings the stride to a power of 4. Radix 5 and 7 always need one: they leave halves in the
  // real unit, and complex units that are twice as long as it.
  int stride = first.stride;
  const bool power_of_4 = std::countr_zero(static_cast<unsigned>(stride)) % 2 == 0;
  if (first.real == RealKernel::odd5 || first.real == RealKernel::odd7) {
    result.add(power_of_4 ? Level{RealKernel::halves, ComplexKernel::radix2, stride}
                          : Level{RealKernel::halves2, ComplexKernel::radix4, stride /= 2});
  } else if (!power_of_4) {
    result.add({sign == minus ? RealKernel::radix2 : RealKernel::none, ComplexKernel::radix2, stride /= 2});
  }

  while ((stride /= 4) > 0) result.add(radix4_level(sign, stride));
  return result;
}

}  // namespace vok::x87
