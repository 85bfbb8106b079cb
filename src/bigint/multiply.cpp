// Products and squares: schoolbook, Karatsuba, and the choice between them and the FFT.
#include "bigint/multiply.h"

#include "bigint/fft_multiply.h"
#include "bigint/magnitude.h"

namespace vok {
namespace {

constexpr int32_t kKaratsubaProductLimbs = 43;
constexpr int32_t kKaratsubaSquareLimbs = 48;
constexpr int32_t kFftSquareLimbs = 96;
/// A transform takes some twenty times the memory of a factor. Longer factors are cut, which holds it to 80
/// MB.
constexpr int32_t kLongestFftLimbs = 900'000;

/// Karatsuba beats the FFT below 47 limbs, and again just after the transform doubles its length.
bool karatsuba_is_fastest(int32_t shorter, int32_t longer) {
  return longer < 47 || (shorter >= 64 && longer <= 73);
}

/// Writes a product column by column; column(i) is the sum of the limb products of weight i.
template <class Column>
void store_columns(int32_t count, Column column, bigint& b) {
  uint128 sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    sum += column(i);
    b.limbs[i] = static_cast<uint32_t>(sum);
    sum >>= kLimbBits;
  }
  if (sum != 0) b.limbs[count++] = static_cast<uint32_t>(sum);
  b.sign_length = count;
}

void mul_without_fft(const bigint& a, bigint& b) {
  if (std::min(a.sign_length, b.sign_length) < kKaratsubaProductLimbs) {
    bigint_mul_schoolbook(a, b);
  } else {
    bigint_mul_karatsuba(a, b);
  }
}

void square_without_fft(bigint& b) {
  if (b.sign_length < kKaratsubaSquareLimbs) {
    bigint_square_schoolbook(b);
  } else {
    bigint_square_karatsuba(b);
  }
}

/// Cuts a long b into chunks, and multiplies each by a.
void mul_in_chunks(const bigint& a, bigint& b, int32_t chunk) {
  bigint_temp_scope temps;
  const bigint& factor = temps.push_copy(b);
  bigint& product = temps.push(int64_t{a.sign_length} + chunk);
  b.sign_length = 0;
  for (int32_t start = 0; start < factor.sign_length; start += chunk) {
    bigint_copy(low_part(high_part(factor, start), chunk), product);
    bigint_mul_magnitude(a, product);
    bigint_add_shifted(start, product, b);
  }
}

/// Cuts a in place of b.
void mul_exchanged(const bigint& a, bigint& b) {
  bigint_temp_scope temps;
  bigint& product = temps.push_copy(a, b.sign_length);
  bigint_mul_magnitude(b, product);
  bigint_copy(product, b);
}

/// Pushes the sum of the limbs of a below and from `half` on.
bigint& push_sum_of_halves(bigint_temp_scope& temps, const bigint& a, int32_t half, int64_t room) {
  bigint& sum = temps.push(room);
  bigint_copy(low_part(a, half), sum);
  bigint_add_magnitude(high_part(a, half), sum);
  return sum;
}

}  // namespace

void bigint_mul_schoolbook(const bigint& a, bigint& b) {
  if (a.is_zero()) b.sign_length = 0;
  if (b.is_zero() || a.equals(1)) return;
  bigint_temp_scope temps;
  const bigint x = a, y = temps.push_copy(b);
  const auto column = [&](int32_t i) {
    uint128 sum = 0;
    const int32_t last = std::min(i, x.sign_length - 1);
    for (int32_t j = std::max(0, i - (y.sign_length - 1)); j <= last; ++j) {
      sum += uint128{uint64_t{x.limbs[j]} * y.limbs[i - j]};
    }
    return sum;
  };
  store_columns(x.sign_length + y.sign_length - 1, column, b);
}

void bigint_square_schoolbook(bigint& b) {
  if (b.is_zero()) return;
  bigint_temp_scope temps;
  const bigint x = temps.push_copy(b);
  const auto column = [&](int32_t i) {
    uint128 cross = 0;
    int32_t j = std::max(0, i - (x.sign_length - 1));
    for (; j < i - j; ++j) cross += uint128{uint64_t{x.limbs[j]} * x.limbs[i - j]};
    return 2 * cross + (j == i - j ? uint64_t{x.limbs[j]} * x.limbs[j] : 0);
  };
  store_columns(2 * x.sign_length - 1, column, b);
}

// With a = a0 + a1 X and b = b0 + b1 X, the middle term is (a0 + a1)(b0 + b1) - a0 b0 - a1 b1.
void bigint_mul_karatsuba(const bigint& a, bigint& b) {
  const int32_t total = a.sign_length + b.sign_length;
  const int32_t half = (total + 2) / 4;
  bigint_temp_scope temps;
  bigint& high = temps.push_copy(high_part(b, half), a.sign_length);
  const bigint& a_sum = push_sum_of_halves(temps, a, half, a.sign_length + 1);
  bigint& middle = push_sum_of_halves(temps, b, half, total + 2);

  b = low_part(b, half);
  mul_without_fft(low_part(a, half), b);
  mul_without_fft(high_part(a, half), high);
  mul_without_fft(a_sum, middle);
  bigint_sub_magnitude(b, middle);
  bigint_sub_magnitude(high, middle);
  bigint_add_shifted(2 * half, high, b);
  bigint_add_shifted(half, middle, b);
}

// The high half moves up first, so that both halves are squared where their squares belong.
void bigint_square_karatsuba(bigint& b) {
  if (b.sign_length < 2) return bigint_square_schoolbook(b);
  const int32_t half = (b.sign_length + 1) / 2;
  bigint_temp_scope temps;
  bigint& middle = push_sum_of_halves(temps, b, half, 2 * half + 2);
  bigint low = low_part(b, half);
  bigint high{0, b.limbs + 2 * half};
  bigint_copy(high_part(b, half), high);

  square_without_fft(low);
  square_without_fft(high);
  square_without_fft(middle);
  bigint_sub_magnitude(low, middle);
  bigint_sub_magnitude(high, middle);
  clear_above(low, 2 * half);
  b.sign_length = 2 * half + high.sign_length;
  bigint_add_shifted(half, middle, b);
}

void bigint_mul_magnitude(const bigint& a, bigint& b) {
  const auto [shorter, longer] = std::minmax({a.sign_length, b.sign_length});
  if (shorter < kKaratsubaProductLimbs) {
    bigint_mul_schoolbook(a, b);
  } else if (a.sign_length <= b.sign_length / 2 + 1 || b.sign_length > kLongestFftLimbs) {
    mul_in_chunks(a, b, std::min(a.sign_length, kLongestFftLimbs));
  } else if (a.sign_length > kLongestFftLimbs) {
    mul_exchanged(a, b);
  } else if (karatsuba_is_fastest(shorter, longer)) {
    bigint_mul_karatsuba(a, b);
  } else {
    bigint_mul_fft(a, b);
  }
}

void bigint_mul(const bigint& a, bigint& b) {
  if (&a == &b) return bigint_square(b);
  const bool negative = a.is_negative() != b.is_negative();
  b = magnitude(b);
  bigint_mul_magnitude(magnitude(a), b);
  if (negative) b.negate();
}

void bigint_square(bigint& b) {
  b = magnitude(b);
  if (b.sign_length < kFftSquareLimbs) {
    square_without_fft(b);
  } else if (b.sign_length <= kLongestFftLimbs) {
    bigint_square_fft(b);
  } else {
    bigint_temp_scope temps;
    bigint_mul_magnitude(temps.push_copy(b), b);
  }
}

void bigint_mul_small(int32_t s, bigint& b) { bigint_mul(small_bigint(size_of(s), s < 0), b); }

void bigint_mul_double(double x, bigint& b) {
  small_bigint factor(0);
  bigint_set_double(x, factor);
  bigint_mul(factor, b);
}

}  // namespace vok
