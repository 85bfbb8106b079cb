// Arithmetic modulo one number N by floating-point FFT: what a user of the core needs.
//
//   fft_setup(k, b, n, c);                     one setup stands at a time
//   fft_number x = fft_alloc_number();
//   fft_set_from_double(3, x);
//   fft_norm_variant = FFT_NORM_ERRCHK;        modes and results are cells of routine_interface.h
//   fft_square(x);
//   fft_to_bigint(x, residue);
//   fft_teardown();                            releases x too
//
// The setups answer exhausted memory with a code, and fft_alloc_number with null. Conversions, careful
// squaring and products under generic reduction need scratch numbers, and throw std::bad_alloc without.
#pragma once

#include <cstdint>
#include <string>

#include "bigint/bigint.h"
#include "fftcore/result_codes.h"
#include "fftcore/routine_interface.h"

namespace vok {

// Setups. Each returns 0 or a result code, and replaces a setup that stands. `forced_len` is an FFT length
// to use, whether or not it suits N; 0 lets the core choose.

/// For N = k * b^n + c: a transform that wraps around modulo N where there is one, else generic reduction.
int fft_setup(double k, std::uint32_t b, std::uint32_t n, std::int32_t c, std::uint32_t forced_len = 0);
/// For any N >= 2, by generic reduction.
int fft_setup_generic(const bigint& modulus, std::uint32_t forced_len = 0);
/// Releases the setup, every FFT number and every big-integer temporary. Harmless when there is none.
void fft_teardown();

inline bool fft_generic;         ///< every product is followed by a reduction step
inline std::string gNumberText;  ///< N as it is shown; it outlasts the teardown

/// k * b^n + c itself, for values that fft_setup takes. Throws std::bad_alloc.
bigint_ptr fft_number_value(double k, std::uint32_t b, std::uint32_t n, std::int32_t c);
/// "3*2^1000+1", "10^99-9" or "M127".
std::string fft_number_text(double k, std::uint32_t b, std::uint32_t n, std::int32_t c);
/// "FFT length 640" or "zero-padded FFT length 896K", for the setup that stands.
std::string fft_length_text();

// Numbers

/// A number that lasts until the teardown; null without memory. One that is reused keeps its old contents.
fft_number fft_alloc_number();
/// Makes x available for reuse. Null is allowed.
void fft_free_number(fft_number x);

// Conversions

/// dest = x mod N, for any x.
void fft_from_bigint(const bigint& x, fft_number dest);
/// dest = value mod N, for a whole value below 2^64 in magnitude.
void fft_set_from_double(double value, fft_number dest);
/// out = x in [0, N), which needs the room of N. Returns 0, or -1 and leaves `out` alone when a word is
/// not a number or x is in a transformed state.
int fft_to_bigint(const double* x, bigint& out);
/// x = x mod N, in [0, N). Room: the longer of x and N.
void fft_reduce_bigint(bigint& x);

// Operations. The products follow `fft_norm_variant`, and report in `fft_error_flags`.

/// Careful by itself where 2^64 divides N.
void fft_square(fft_number x);
/// As fft_square, at three times the cost, for values whose digits are too regular for the transform's
/// error bounds. x must not be in a transformed state, and is left in none: `fft_post_fft_flag` is cleared.
void fft_square_carefully(fft_number x);
/// Restarts the generator of careful squaring's random values.
void fft_seed_careful_squaring(std::uint32_t seed);

void fft_forward(fft_number src, fft_number dest);
/// dest *= src, which is transformed. The caller chooses `fft_normalise_routine`; no reduction step follows.
void fft_multiply(fft_number src, fft_number dest);
/// dest = src1 * src2, both transformed.
void fft_multiply_transformed(fft_number src1, fft_number src2, fft_number dest);
/// Under generic reduction, brings a product back to within a few N.
void fft_generic_reduce_step(fft_number x);

void fft_add(fft_number s1, fft_number s2, fft_number d);  ///< d = s1 + s2
void fft_sub(fft_number s1, fft_number s2, fft_number d);  ///< d = s1 - s2
/// dest = src with its lowest `count` words cleared, at most half of them. Count 0 copies the header too.
void fft_copy(fft_number src, fft_number dest, std::uint32_t count = 0);

/// The multiplier of FFT_NORM_MULCONST, at most 3 in magnitude, until the next setup.
void fft_set_mul_by_const(std::int32_t a);
/// From now on every product receives `value` at word i, before the multiplier. Neither for zero-padded
/// setups nor for generic reduction. Since words hold x / k, the number grows by k * value * 2^(start of i).
void fft_set_addin(std::uint32_t i, std::int32_t value);

}  // namespace vok
