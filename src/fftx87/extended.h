// The vocabulary of the x87 routines: doubles in memory, 64-bit significands in the eight registers.
//
// A value that does not fit in the registers is spilled in its 80-bit form, which costs as much as half a
// butterfly. So the kernels name their values in an order that keeps at most eight alive, take their other
// operands straight from memory, and park what must wait as a double.
#pragma once

#include <cstdint>
#include <limits>

namespace vok::x87 {

using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64);

/// Two doubles of a number. As words they are word j and word j + len/2; transformed, a complex value.
struct Pair {
  double re, im;
};

inline Pair* as_pairs(double* data) { return reinterpret_cast<Pair*>(data); }

/// Makes the compiler read memory again rather than hold a register for a value that it has read before.
inline void forget_loads() { asm volatile("" ::: "memory"); }

/// Brings a local under the rule of `forget_loads`.
inline void keep_in_memory(const void* local) { asm volatile("" : : "r"(local) : "memory"); }

struct Complex {
  Real re, im;
};

inline Complex load(const Pair& z) { return {z.re, z.im}; }
inline void store(Pair& place, Real re, Real im) {
  place.re = static_cast<double>(re);
  place.im = static_cast<double>(im);
}
inline void store(Pair& place, Complex z) { store(place, z.re, z.im); }

inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex operator*(Complex z, Real factor) { return {z.re * factor, z.im * factor}; }

/// (a, b) becomes (a + b, a - b), with one register to spare.
inline void butterfly(Real& a, Real& b) {
  const Real sum = a + b;
  b = a - b;
  a = sum;
}
inline void butterfly(Complex& a, Complex& b) {
  butterfly(a.re, b.re);
  butterfly(a.im, b.im);
}

/// (a, b) becomes (a + ib, a - ib).
inline void turned_butterfly(Complex& a, Complex& b) {
  butterfly(a.re, b.im);
  butterfly(a.im, b.re);
  const Complex plus{b.im, a.im}, minus{a.re, b.re};
  a = plus;
  b = minus;
}

/// While it lives the unit has 64-bit significands, rounds to nearest and traps nothing. Windows starts a
/// thread with 53 bits, where a biased carry would lose its low bits.
class ExtendedPrecision {
 public:
  ExtendedPrecision() {
    asm volatile("fnstcw %0" : "=m"(outer_));
    if (outer_ != kControlWord) set(kControlWord);
  }
  ~ExtendedPrecision() {
    if (outer_ != kControlWord) set(outer_);
  }
  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  static constexpr std::uint16_t kControlWord = 0x037F;
  static void set(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

  std::uint16_t outer_;
};

}  // namespace vok::x87
