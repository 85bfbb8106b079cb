// GMP as the tests' judge: conversions to and from bigint, and reproducible random values.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "bigint/bigint.h"

namespace vok::test {

inline mpz_class to_mpz(const bigint& number) {
  mpz_class value;
  mpz_import(value.get_mpz_t(), number.length(), -1, sizeof(uint32_t), 0, 0, number.limbs);
  return number.is_negative() ? mpz_class(-value) : value;
}

/// The number of significant bits of |value|.
inline int64_t bit_count(const mpz_class& value) {
  return value == 0 ? 0 : static_cast<int64_t>(mpz_sizeinbase(value.get_mpz_t(), 2));
}

/// The length of `value` as a bigint.
inline int64_t limb_count(const mpz_class& value) { return (bit_count(value) + kLimbBits - 1) / kLimbBits; }

/// Stores `value` in a number that has the room for it.
inline void assign(const mpz_class& value, bigint& number) {
  size_t limbs = 0;
  mpz_export(number.limbs, &limbs, -1, sizeof(uint32_t), 0, 0, value.get_mpz_t());
  number.sign_length = sgn(value) * static_cast<int32_t>(limbs);
}

/// `value` with room for exactly max(its length, `room`) limbs, so that a sanitizer sees overruns.
inline bigint_ptr to_bigint(const mpz_class& value, int64_t room = 0) {
  bigint_ptr number = bigint_alloc(2 * std::max(limb_count(value), room));
  if (!number) throw std::bad_alloc();
  assign(value, *number);
  return number;
}

inline mpz_class power_of_two(int64_t exponent) { return mpz_class(1) << static_cast<mp_bitcnt_t>(exponent); }

/// `value` modulo `modulus`, in [0, modulus).
inline mpz_class mod(const mpz_class& value, const mpz_class& modulus) {
  mpz_class rest;
  mpz_mod(rest.get_mpz_t(), value.get_mpz_t(), modulus.get_mpz_t());
  return rest;
}

/// k * b^n + c.
inline mpz_class kbnc(double k, uint32_t b, uint32_t n, int32_t c) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), b, n);
  return mpz_class(k) * power + c;
}

/// The same seed gives the same values on every run.
class Random {
 public:
  explicit Random(uint32_t seed = 1) {
    gmp_randinit_default(state_);
    gmp_randseed_ui(state_, seed);
  }
  Random(const Random&) = delete;
  Random& operator=(const Random&) = delete;
  ~Random() { gmp_randclear(state_); }

  /// Uniform in [0, bound).
  mpz_class below(const mpz_class& bound) {
    mpz_class value;
    mpz_urandomm(value.get_mpz_t(), state_, bound.get_mpz_t());
    return value;
  }

  /// Uniform among the numbers of exactly `count` bits.
  mpz_class bits(int64_t count) {
    return count == 0 ? mpz_class(0) : power_of_two(count - 1) + below(power_of_two(count - 1));
  }

  /// Exactly `count` bits in long runs of ones and zeros, which provoke carries.
  mpz_class runs(int64_t count) {
    mpz_class value;
    mpz_rrandomb(value.get_mpz_t(), state_, static_cast<mp_bitcnt_t>(count));
    return value;
  }

 private:
  gmp_randstate_t state_;
};

}  // namespace vok::test
