// Reduces by folding: since k * 2^n = -c modulo N, whatever lies above k * 2^n comes down times -c.
#include "fftcore/modulus.h"

#include <algorithm>

#include "fftcore/fft.h"
#include "fftcore/setup_state.h"

namespace vok {
namespace {

/// k and c are below 2^64, and a product asks for the room of both factors.
constexpr int kSmallRoom = 4;
constexpr int kFewMultiplesBits = 5;

bigint& push_small(bigint_temp_scope& temps, double value) {
  bigint& number = temps.push(kSmallRoom);
  bigint_set_double(value, number);
  return number;
}

bigint& push_times_2_to_n(bigint_temp_scope& temps, double factor) {
  bigint& number = temps.push(fft_modulus_room());
  bigint_set_double(factor, number);
  bigint_shift_left(fft_n, number);
  return number;
}

/// (q * k + r) * 2^n + low becomes r * 2^n + low - q * c.
void fold(bigint& x) {
  const bool negative = x.is_negative();
  if (negative) x.negate();
  bigint_temp_scope temps;
  bigint& q = temps.push(x.length() - fft_n / kLimbBits + kSmallRoom);
  bigint_shift_right(fft_n, x, q);
  bigint_low_bits(fft_n, x);
  if (fft_k > 1) {
    // r is below 2^64, so the low limbs are enough to find it.
    const std::uint64_t high = q.low64();
    bigint_div(push_small(temps, fft_k), q);
    const std::uint64_t r = high - q.low64() * static_cast<std::uint64_t>(fft_k);
    bigint_add(push_times_2_to_n(temps, static_cast<double>(r)), x);
  }
  bigint_mul_small(fft_c, q);
  bigint_sub(q, x);
  if (negative) x.negate();
}

void step_into_range(const bigint& modulus, bigint& x) {
  while (x.is_negative()) bigint_add(modulus, x);
  while (bigint_compare(x, modulus) >= 0) bigint_sub(modulus, x);
}

/// The j in [0, k) that makes x + j * N a multiple of k. Modulo k, N is c.
double cofactor_for_k(const bigint& x) {
  bigint_temp_scope temps;
  const bigint& k = push_small(temps, fft_k);
  bigint& inverse = push_small(temps, -static_cast<double>(fft_c));
  bigint_mod(k, inverse);
  bigint_modinv(k, inverse);

  bigint& j = temps.push_copy(x, kSmallRoom);
  bigint_mod(k, j);
  bigint_mul(inverse, j);
  bigint_mod(k, j);
  return static_cast<double>(j.low64());
}

}  // namespace

std::int64_t fft_modulus_room() { return fft_n / kLimbBits + 2 * kSmallRoom; }

void fft_reduce_in_place(bigint& x) {
  if (fft_generic) {
    // What a reduction step leaves is within a few N, and not worth a division and its reciprocal.
    const bigint& modulus = *fft_generic_modulus;
    const bool near = bigint_bit_length(x) <= bigint_bit_length(modulus) + kFewMultiplesBits;
    return near ? step_into_range(modulus, x) : bigint_mod(modulus, x);
  }

  while (bigint_bit_length(x) > fft_n + fft_k_bits(fft_k) + 1) fold(x);
  bigint_temp_scope temps;
  bigint& modulus = push_times_2_to_n(temps, fft_k);
  bigint_add_small(fft_c, modulus);
  step_into_range(modulus, x);
}

void fft_reduce_bigint(bigint& x) {
  bigint_temp_scope temps;
  bigint& roomy = temps.push_copy(x, std::max<std::int64_t>(fft_modulus_room() - x.length(), 0));
  fft_reduce_in_place(roomy);
  bigint_copy(roomy, x);
}

void fft_divide_by_k(bigint& x) {
  if (fft_k == 1) return;
  // (x + j * N) / k = (x + j * c) / k + j * 2^n
  const double j = cofactor_for_k(x);
  bigint_temp_scope temps;
  bigint& j_times_c = push_small(temps, j);
  bigint_mul_small(fft_c, j_times_c);
  bigint_add(j_times_c, x);
  bigint_div(push_small(temps, fft_k), x);
  bigint_add(push_times_2_to_n(temps, j), x);
}

}  // namespace vok
