// The number under test.
#pragma once

#include <cstdint>
#include <new>

#include "bigint/bigint.h"

namespace vok {

/// N, while a test runs. Its text is the core's `gNumberText`.
inline bigint_ptr gNumber;
/// The bit length of the exponent N - 1.
inline std::uint32_t gTestBits;

/// This many squarings at each end of a test are careful ones: there the value is small, or about to become
/// 1, and its digits are too regular for the transform's error bounds.
inline constexpr std::uint32_t kCarefulBits = 30;

/// A zero with room for a number of `bits` bits, and 128 more. Throws std::bad_alloc.
inline bigint_ptr AllocateNumber(std::int64_t bits) {
  bigint_ptr number = bigint_alloc(bits / 16 + 8);
  if (!number) throw std::bad_alloc();
  return number;
}

}  // namespace vok
