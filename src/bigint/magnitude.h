// What the big-integer algorithms are written in: views of a number's limbs, and sums of
// non-negative numbers. A view is a bigint that shares the limbs of another.
#pragma once

#include <algorithm>

#include "bigint/bigint.h"

namespace vok {

using int128 = __int128;
using uint128 = unsigned __int128;

inline constexpr int64_t bits_in(int64_t limbs) { return limbs * kLimbBits; }

inline uint32_t top_limb(const bigint& a) { return a.limbs[a.length() - 1]; }

/// A view of |a|.
inline bigint magnitude(const bigint& a) { return {a.length(), a.limbs}; }

/// A view of |a| without its `count` low limbs.
inline bigint high_part(const bigint& a, int32_t count) {
  count = std::min(count, a.length());
  return {a.length() - count, a.limbs + count};
}

/// A view of the `count` low limbs of |a|.
inline bigint low_part(const bigint& a, int32_t count) {
  bigint view{std::min(count, a.length()), a.limbs};
  view.trim();
  return view;
}

/// Writes zeros above a non-negative number up to limb `count`, and leaves its length alone.
inline void clear_above(bigint& a, int32_t count) {
  std::fill(a.limbs + std::min(a.sign_length, count), a.limbs + count, 0);
}

/// A number of up to two limbs that needs no allocation.
class small_bigint : public bigint {
 public:
  explicit small_bigint(uint64_t size, bool negative = false)
      : storage_{static_cast<uint32_t>(size), static_cast<uint32_t>(size >> kLimbBits)} {
    sign_length = negative ? -2 : 2;
    limbs = storage_;
    trim();
  }
  small_bigint(const small_bigint&) = delete;
  small_bigint& operator=(const small_bigint&) = delete;

 private:
  uint32_t storage_[2];
};

/// |value|, also for the most negative value.
inline constexpr uint64_t size_of(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

/// b += a, for a, b >= 0. Stops as soon as a and the carry are used up.
void bigint_add_magnitude(const bigint& a, bigint& b);
/// b -= a, for b >= a >= 0. Stops as soon as a and the borrow are used up.
void bigint_sub_magnitude(const bigint& a, bigint& b);
/// b = a * 2^(32 k) - b, for b >= 0 and a result that is not negative. Room len a + k.
void bigint_sub_from_shifted(const bigint& a, bigint& b, int32_t k);
/// b += a * 2^(32 k), for a >= 0 and b of either sign.
void bigint_add_shifted(int32_t k, const bigint& a, bigint& b);

}  // namespace vok
