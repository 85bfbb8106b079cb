// Operations on bit positions: length, truncation and shifts.
#include <bit>

#include "bigint/magnitude.h"

namespace vok {
namespace {

/// The 32 bits of the two-limb number (high, low) that start at bit `first`, from 0 to 32.
uint32_t window(uint32_t high, uint32_t low, int first) {
  // Widening to 64 bits keeps a shift by 32 defined; it yields high, as 0 yields low.
  return static_cast<uint32_t>((uint64_t{high} << kLimbBits | low) >> first);
}

int32_t with_sign_of(const bigint& a, int32_t length) { return a.is_negative() ? -length : length; }

}  // namespace

int64_t bigint_bit_length(const bigint& a) {
  return a.is_zero() ? 0 : bits_in(a.length()) - std::countl_zero(top_limb(a));
}

void bigint_low_bits(int64_t bits, bigint& b) {
  if (bits >= bits_in(b.length())) return;
  const auto whole = static_cast<int32_t>(bits / kLimbBits);
  // For 40 bits, whole is 1 and the mask 0xFF. At a multiple of 32 the mask is 0 and clears this
  // limb.
  b.limbs[whole] &= (uint32_t{1} << bits % kLimbBits) - 1;
  b = low_part(b, whole + 1);
}

void bigint_shift_left(int64_t bits, bigint& b) {
  if (bits == 0 || b.is_zero()) return;
  const auto whole = static_cast<int32_t>(bits / kLimbBits);
  const int first = kLimbBits - static_cast<int>(bits % kLimbBits);
  uint32_t* const shifted = b.limbs + whole;
  const int32_t length = b.length();

  // Taken before the loop, which may overwrite the top limb. A multiple of 32 makes first 32, so
  // the overflow is 0 and the limbs move unchanged.
  const uint32_t overflow = window(0, top_limb(b), first);
  if (overflow != 0) shifted[length] = overflow;
  // Source and target may overlap, so the loop runs from the top down, and the low limbs are
  // zeroed only after the last read.
  for (int32_t i = length - 1; i > 0; --i) shifted[i] = window(b.limbs[i], b.limbs[i - 1], first);
  shifted[0] = window(b.limbs[0], 0, first);
  std::fill_n(b.limbs, whole, 0);
  b.sign_length = with_sign_of(b, whole + length + (overflow != 0 ? 1 : 0));
}

void bigint_shift_right(int64_t bits, const bigint& a, bigint& b) {
  const bigint kept = high_part(a, static_cast<int32_t>(std::min<int64_t>(bits / kLimbBits, a.length())));
  const auto first = static_cast<int>(bits % kLimbBits);
  for (int32_t i = 0; i < kept.sign_length; ++i) b.limbs[i] = window(kept.limb(i + 1), kept.limbs[i], first);
  // Only the magnitude is shifted, so -5 shifted by 1 gives -2, not -3.
  b.sign_length = with_sign_of(a, kept.sign_length);
  b.trim();
}

}  // namespace vok
