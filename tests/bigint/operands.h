// Structured operands, and a check of one operation against GMP. Every destination has exactly the
// room that its operation asks for, so that the sanitizer sees an overrun.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gmp.h"

namespace vok::test {

/// `pattern`, of `period` bits, repeated over `bits` bits.
inline mpz_class periodic(uint32_t pattern, int period, int64_t bits) {
  return (power_of_two(bits / period * period) - 1) / (power_of_two(period) - 1) * pattern;
}

/// Positive numbers of the given length: random, long runs, all ones, periodic, and next to a
/// power of two.
inline std::vector<mpz_class> operands(int64_t limbs, Random& random) {
  const int64_t bits = limbs * kLimbBits;
  return {random.bits(bits),         random.bits(bits - 27),     random.runs(bits - 3),
          power_of_two(bits) - 1,    periodic(0x7FFF, 16, bits), power_of_two(bits - 32),
          power_of_two(bits - 1) + 1};
}

/// Zero, and the operands of each length in both signs.
inline std::vector<mpz_class> signed_operands(std::initializer_list<int> lengths, Random& random) {
  std::vector<mpz_class> values = {0};
  for (const int limbs : lengths) {
    for (const mpz_class& value : operands(limbs, random)) values.insert(values.end(), {value, -value});
  }
  return values;
}

inline std::string brief(const mpz_class& value) {
  const std::string hex = value.get_str(16);
  if (hex.size() <= 48) return hex;
  return hex.substr(0, 16) + ".." + hex.substr(hex.size() - 16) + " (" + std::to_string(limb_count(value)) +
         " limbs)";
}

/// Whether `number` has the expected value, and no zero limb on top.
inline testing::AssertionResult holds(const bigint& number, const mpz_class& expected) {
  if (to_mpz(number) == expected && number.length() == limb_count(expected))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << brief(to_mpz(number)) << " in " << number.length()
                                     << " limbs, expected " << brief(expected);
}

/// Whether operation(a, b) leaves `expected` in b, a as it was, and no temporary behind.
template <class Operation>
testing::AssertionResult gives(Operation operation, const mpz_class& a, const mpz_class& b, int64_t room,
                               const mpz_class& expected) {
  const bigint_ptr x = to_bigint(a), y = to_bigint(b, room);
  operation(*x, *y);
  testing::AssertionResult result = holds(*y, expected);
  if (result && !holds(*x, a)) result = testing::AssertionFailure() << "a was changed";
  if (result && bigint_temp_depth() != 0) result = testing::AssertionFailure() << "a temporary was left";
  return result ? result : result << " for a = " << brief(a) << ", b = " << brief(b);
}

/// The same for operation(b).
template <class Operation>
testing::AssertionResult gives(Operation operation, const mpz_class& b, int64_t room,
                               const mpz_class& expected) {
  return gives([&](const bigint&, bigint& y) { operation(y); }, 0, b, room, expected);
}

}  // namespace vok::test
