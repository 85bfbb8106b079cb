// Signed integers of any size: every number that is not in FFT form.
//
//   bigint { sign_length = -3, limbs }  ->  | l0 | l1 | l2 | spare ...
//   stands for -(l0 + l1 * 2^32 + l2 * 2^64), and l2 is not 0.
//
// The operand that is only read comes first and the destination last. A number does not know its
// capacity: each operation states the room, in limbs, that its destination must have ("len a" is
// the number of limbs of a). When memory runs out, bigint_alloc returns null; every other
// operation throws std::bad_alloc, leaks nothing and leaves its destination's value unspecified.
// The temporaries and caches are shared, so only one thread may do arithmetic at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vok {

inline constexpr int kLimbBits = 32;

struct bigint {
  int32_t sign_length;  ///< The count of limbs in use, with the number's sign; 0 is zero.
  uint32_t* limbs;      ///< Least significant first. The top limb in use is never 0.

  int32_t length() const { return sign_length < 0 ? -sign_length : sign_length; }
  bool is_zero() const { return sign_length == 0; }
  bool is_negative() const { return sign_length < 0; }
  /// Whether the number is the given non-zero word.
  bool equals(uint32_t word) const { return sign_length == 1 && limbs[0] == word; }
  /// Limb i of the magnitude, which is 0 above the top.
  uint32_t limb(int64_t i) const { return i < length() ? limbs[i] : 0; }
  /// The magnitude modulo 2^64.
  uint64_t low64() const { return uint64_t{limb(1)} << kLimbBits | limb(0); }

  void negate() { sign_length = -sign_length; }
  /// Drops zero limbs from the top, as is needed after writing limbs by hand.
  void trim() {
    int32_t n = length();
    while (n > 0 && limbs[n - 1] == 0) --n;
    sign_length = is_negative() ? -n : n;
  }
};

// Numbers that the caller owns.

struct bigint_deleter {
  void operator()(bigint* number) const { ::operator delete(number); }
};
using bigint_ptr = std::unique_ptr<bigint, bigint_deleter>;

/// A zero with room for `units` 16-bit units, that is (units + 1) / 2 limbs; null without memory.
bigint_ptr bigint_alloc(int64_t units);

// Temporaries: a stack of scratch numbers.

/// Pushes a zero with room for `limbs` limbs. Prefer a bigint_temp_scope, which also pops.
bigint& bigint_temp_push(int64_t limbs);
/// Releases the `count` newest temporaries.
void bigint_temp_pop(size_t count);
/// The number of live temporaries.
size_t bigint_temp_depth();

/// Pops, on every way out of a block, whatever was pushed since the scope began, by any scope.
class bigint_temp_scope {
 public:
  bigint_temp_scope() = default;
  bigint_temp_scope(const bigint_temp_scope&) = delete;
  bigint_temp_scope& operator=(const bigint_temp_scope&) = delete;
  ~bigint_temp_scope();

  /// A zero with room for `limbs` limbs.
  bigint& push(int64_t limbs);
  /// A copy of `value` with room for `spare_limbs` more limbs than it has.
  bigint& push_copy(const bigint& value, int64_t spare_limbs = 0);

 private:
  size_t depth_ = bigint_temp_depth();
};

/// Equal buffers that temporaries may live in, which saves heap traffic. They come back dirty.
struct bigint_buffer_pool {
  size_t buffer_bytes = 0;
  void* (*take)() = nullptr;           ///< An 8-byte aligned buffer; null without memory.
  void (*give_back)(void*) = nullptr;  ///< Must not throw.
};

/// Temporaries that fit are taken from `pool` from now until bigint_free_all.
void bigint_lend_pool(const bigint_buffer_pool& pool);
/// Releases the multiplication tables and the cached reciprocal, which are rebuilt when needed.
void bigint_release_caches();
/// Releases every temporary and the caches, and ends the loan of the pool. Call it before the pool goes.
void bigint_free_all();

// Assignment.

void bigint_set_int(int32_t value, bigint& b);    ///< Room 1.
void bigint_set_uint(uint32_t value, bigint& b);  ///< Room 1.
void bigint_set_double(double value, bigint& b);  ///< Truncates; |value| < 2^64. Room 2.
void bigint_copy(const bigint& a, bigint& b);     ///< Room len a.
/// b = the value of the text's leading decimal digits, 0 if there are none. Room: that of the
/// value, which digits / 9 + 1 covers.
void bigint_parse_decimal(std::string_view text, bigint& b);

// Linear-time operations. None allocates, and a may be b.

/// 1, 0 or -1 as a is above, equal to or below b.
int bigint_compare(const bigint& a, const bigint& b);
/// The number of significant bits of |a|.
int64_t bigint_bit_length(const bigint& a);
/// Bit i of |a|.
inline bool bigint_bit(const bigint& a, int64_t i) {
  return (a.limb(i / kLimbBits) >> (i % kLimbBits) & 1) != 0;
}

/// b += a and b -= a. Room: the longer operand, and one more limb if the magnitude can grow.
void bigint_add(const bigint& a, bigint& b);
void bigint_sub(const bigint& a, bigint& b);
void bigint_add_small(int32_t s, bigint& b);
void bigint_sub_small(uint32_t s, bigint& b);

/// b = b mod 2^bits, for b >= 0.
void bigint_low_bits(int64_t bits, bigint& b);
/// b *= 2^bits. Room: that of the result, at most len b + bits / 32 + 1.
void bigint_shift_left(int64_t bits, bigint& b);
/// b = a / 2^bits, truncated toward zero. Room len a - bits / 32.
void bigint_shift_right(int64_t bits, const bigint& a, bigint& b);

// Products and powers. A factor of one or two limbs costs linear time.

void bigint_mul(const bigint& a, bigint& b);  ///< b *= a; a may be b. Room len a + len b.
void bigint_square(bigint& b);                ///< Room 2 len b.
void bigint_mul_small(int32_t s, bigint& b);  ///< Room len b + 1.
void bigint_mul_double(double x, bigint& b);  ///< x is whole, |x| < 2^64. Room len b + 2.
/// b = b^|e|, which is 1 for e = 0. Room: one limb more than the result.
void bigint_pow(bigint& b, const bigint& e);
/// As bigint_pow; for b = 2 it is one shift.
void bigint_pow_int(bigint& b, int64_t e);

// Division by a positive number. A divisor of one or two limbs costs linear time.

/// b /= a, truncated toward zero. Room len b.
void bigint_div(const bigint& a, bigint& b);
/// b = b mod a, in [0, a). Room len b, and len a if b is negative.
void bigint_mod(const bigint& a, bigint& b);
/// x = x^e mod m, in [0, m), for e >= 0. Room len m.
void bigint_powmod(bigint& x, const bigint& e, const bigint& m);

// Greatest common divisors. An operand of one or two limbs costs linear time.

/// y = gcd(x, y), for x, y >= 0. Room: that of the result, at most the longer operand.
void bigint_gcd(const bigint& x, bigint& y);
/// x = 1/x mod m, in [0, m), for m > 0; where no inverse exists, x = -gcd(m, x). Room len m.
void bigint_modinv(const bigint& m, bigint& x);

}  // namespace vok
