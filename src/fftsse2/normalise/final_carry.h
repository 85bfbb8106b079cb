// What the two-pass normalisers tell the final carry, besides their carries.
#pragma once

namespace vok::sse2 {

/// A normaliser sets these, and the final carry clears them.
struct CarryWork {
  bool upper_half_cleared;  ///< for generic reduction: no carry may enter it
  bool multiplied;          ///< zero-padded: the pending high parts still lack the small constant
};
inline CarryWork twopass_carry_work;

}  // namespace vok::sse2
